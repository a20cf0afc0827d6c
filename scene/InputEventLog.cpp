/*
 * Keeps the latest 32 input events in a ring, plus a separate table of which codes below 256 are
 * down. Events enter through LogInputEvent and are read back newest first, while key names and the
 * Shift and Ctrl state come from the shell's port.
 */
#include "scene/InputEventLog.h"

#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"

InputKeys& TheInputKeys() {
    return GamePort<InputKeys, InertInputKeys>(GameSingletons::InputPort);
}

bool ShiftHeld() {
    return TheInputKeys().ShiftHeld();
}

bool CtrlHeld() {
    return TheInputKeys().CtrlHeld();
}
InputEventLog g_InputEventLog;

void InputEventLog::Log(const char* source, uint32_t code, bool down, const char* action) {
    InputLogEntry& e = m_entries[m_next];
    // Going through 32 unsigned bits keeps a negative clock value from being sign-extended into a
    // huge 64-bit time.
    e.timeMs = static_cast<uint64_t>(static_cast<uint32_t>(GetGameTimeMs()));
    e.source = source ? source : "";
    e.action = action;
    e.code = code;
    e.down = down;
    m_next = (m_next + 1) % kCapacity;
    if (m_count < kCapacity) ++m_count;
    // This state outlasts the ring entry, so a key held through 32 later events still reads as
    // down.
    if (code < 256) m_codeDown[code] = down;
}

InputLogEntry InputEventLog::Entry(int n) const {
    if (n < 0 || n >= m_count) return {};
    // Adding the capacity keeps the index from going negative: with m_next at 0, the newest entry
    // is (0 - 1 - 0 + 32) % 32 = 31.
    return m_entries[(m_next - 1 - n + kCapacity) % kCapacity];
}

void InputEventLog::Clear() {
    *this = InputEventLog();
}

void LogInputEvent(const char* source, uint32_t code, bool down, const char* action) {
    g_InputEventLog.Log(source, code, down, action);
}

int GetInputLogCount() {
    return g_InputEventLog.Count();
}

bool IsInputCodeDown(uint32_t code) {
    return g_InputEventLog.IsCodeDown(code);
}

InputLogEntry GetInputLogEntry(int n) {
    return g_InputEventLog.Entry(n);
}

const char* GetKeyName(int code) {
    static char character[2];
    if (code == 1) return "Left mouse";
    if (code == 2) return "Right mouse";
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
        character[0] = static_cast<char>(code);
        character[1] = '\0';
        return character;
    }
    const char* name = TheInputKeys().KeyCodeName(code);
    return name && *name ? name : "?";
}
