#pragma once
// The recent inputs that the debug window shows, the display names of key
// codes, and the shell's port through which keys are injected and named.
#include <cstdint>

class InputKeys {
public:
    virtual ~InputKeys() = default;
    // Send a key-down or key-up message with a virtual-key code to the routers.
    virtual void PostKeyDown(int key) = 0;
    virtual void PostKeyUp(int key) = 0;
    // The platform's name of the first key whose code this is, or null.
    virtual const char* KeyCodeName(int code) = 0;
    // A Shift key, or a Ctrl key, is down.
    virtual bool ShiftHeld() = 0;
    virtual bool CtrlHeld() = 0;
};

// No shell: no key is posted and none has a platform name.
class InertInputKeys : public InputKeys {
public:
    void PostKeyDown(int) override {}
    void PostKeyUp(int) override {}
    const char* KeyCodeName(int) override { return nullptr; }
    bool ShiftHeld() override { return false; }
    bool CtrlHeld() override { return false; }
};

InputKeys& TheInputKeys();
bool ShiftHeld();
bool CtrlHeld();

struct InputLogEntry {
    uint64_t timeMs = 0;
    const char* source = "";
    const char* action = nullptr;  // none for keyboard and mouse events
    uint32_t code = 0;
    bool down = false;
};

class InputEventLog {
public:
    static constexpr int kCapacity = 32;

    void Log(const char* source, uint32_t code, bool down, const char* action);
    int Count() const { return m_count; }
    // n = 0 is the newest entry; an empty entry past the count.
    InputLogEntry Entry(int n) const;
    bool IsCodeDown(uint32_t code) const { return code < 256 && m_codeDown[code]; }
    void Clear();

private:
    InputLogEntry m_entries[kCapacity];
    int m_next = 0;
    int m_count = 0;
    bool m_codeDown[256] = {};
};

extern InputEventLog g_InputEventLog;

// Sources are kept as pointers: they must outlive the log (literals and tables).
void LogInputEvent(const char* source, uint32_t code, bool down, const char* action);
int GetInputLogCount();
bool IsInputCodeDown(uint32_t code);
InputLogEntry GetInputLogEntry(int n);

// "Left mouse", "Right mouse", a digit or letter (in one shared buffer, valid
// until the next call), the platform's key name, else "?".
const char* GetKeyName(int code);
