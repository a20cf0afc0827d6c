#pragma once
// What the application context needs of the program around it: where a
// reported message is shown, what happens just before the process ends, and
// the orderly quit once the window is bound. The program installs its own in
// the process port; tests install one that records and gets the end back.
#include "app/core/GameSingletons.h"

class ProcessHost {
public:
    virtual ~ProcessHost() = default;
    // Shows a message; false leaves it to the context's console line.
    virtual bool ShowMessage(const char* message) {
        (void)message;
        return false;
    }
    // Called before the process ends with the exit code; a test's may throw
    // to get back to the test.
    virtual void BeforeEndProcess(int exitCode) { (void)exitCode; }
    // Ends the program in order; only called once the window is bound.
    virtual void Quit() {}
    // Main thread, while it waits for a load running aside (RunLoadAside):
    // keeps the window answering, and may end a start that was asked to stop.
    virtual void WhileLoading() {}
};

// The installed host, or the inert one (also while the table is torn down).
inline ProcessHost& TheProcessHost() {
    static ProcessHost inert;
    ProcessHost* installed = g_GameSingletons.PortSlot(GameSingletons::ProcessPort).Get<ProcessHost>();
    return installed ? *installed : inert;
}
