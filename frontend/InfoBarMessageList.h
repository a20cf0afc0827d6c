#pragma once
// The in-match message box's texts ("infobtxt.lst") and the queue of messages
// waiting to be shown one at a time.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "scene/MatchMessages.h"

class Renderer;

class InfoBarMessageList {
public:
    struct Pending {
        std::string text;
        int32_t kind = 0;
        int32_t durationMs = 0;
    };

    // Reads the list from the data folder and appends its entries; a file that
    // cannot be opened is a fatal error.
    bool Load(const char* name);
    // Appends the entries of the list's lines; the file reader feeds it.
    void ReadLines(const std::function<bool(std::string& line)>& nextLine);
    void Unload();

    int32_t GetNumber(int index) const;
    int Count() const { return static_cast<int>(texts.size()); }
    void QueueText(const char* text, int kind, int durationMs);
    void QueueByIndex(int index, int kind, int durationMs);
    void QueueWithPrefix(const char* prefix, int index, int kind, int durationMs);
    void Clear();
    // Once a simulation step: ends the shown message when its time is over,
    // else shows the next one. Its time is the match's play time, which stands
    // still while the match is paused.
    void ShowNext();
    void ShowNext(uint32_t nowMs);

    // 0x00BBGGRR text colour of a message kind.
    static int32_t KindColour(int kind);

    std::vector<std::string> texts;
    std::vector<int32_t> numbers;
    uint32_t hideTime = 0;
    std::deque<Pending> queue;
};

// The message list of the singleton table, or null.
InfoBarMessageList* TheInfoBarMessages();

// The match's messages shown through the HUD's list and shot caption; what
// the match says before the HUD exists is dropped.
class HudMatchMessages : public MatchMessages {
public:
    bool QueueListed(int index, int durationMs) override;
    bool QueueByIndex(int index, int colourKind, int durationMs) override;
    bool QueuePrefixed(const char* prefix, int index, int colourKind, int durationMs) override;
    void QueueText(const char* text, int colourKind, int durationMs) override;
    void Clear() override;
    void SetShotText(const char* text) override;
};
