#pragma once
#include <cstdint>

constexpr int kMaxQueuedMessages = 1023;

// One scene message waiting for delivery.
struct SceneMessage {
    int32_t message = 0;
    int32_t target = 0;
    int32_t value = 0;
    int32_t sender = 0;
    int32_t flag = 0;
};

// The messages posted during a tick, delivered in posting order at its end.
class SceneMessageQueue {
public:
    SceneMessageQueue() { Clear(); }
    // False when the queue is full.
    bool Post(int target, int message, int value, int sender, int flag);
    void Clear();
    int Count() const { return m_count; }
    const SceneMessage& At(int i) const { return m_entries[i]; }

private:
    int32_t m_count = 0;
    // One more than the queue holds: the entry after the last is marked "none".
    SceneMessage m_entries[kMaxQueuedMessages + 1];
};
