/*
 * A fixed array filled from the front; the entry after the last always carries kNoMessage, and a
 * full queue refuses further messages.
 */
#include "scene/SceneMessageQueue.h"

#include "scene/EngineObject.h"

bool SceneMessageQueue::Post(int target, int message, int value, int sender, int flag) {
    if (m_count >= kMaxQueuedMessages) return false;
    m_entries[m_count] = {message, target, value, sender, flag};
    ++m_count;
    m_entries[m_count].message = kNoMessage;
    return true;
}

void SceneMessageQueue::Clear() {
    m_entries[0].message = kNoMessage;
    m_count = 0;
}
