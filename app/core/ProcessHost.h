#pragma once
// What the application context needs of the program around it: where a
// reported message is shown, what happens just before the process ends, and
// the orderly quit once the window is bound. The program installs its own in
// the process port; tests install one that records and gets the end back.
#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "base/DecodeDeadline.h"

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

// Asked between two files of a load, and inside a long one: true once the
// program has been asked to stop and the load should end at once, unreported.
// A start asked to stop ends here, through the host. After the start the
// window's loads end (whatever fails after a stop ends the window as the stop
// asks); the batch's go on to their end, since a failure there would be taken
// for the match's, and the batch then drops the match they were for.
inline bool LoadCalledOff() {
    if (!StopRequested()) return false;
    TheProcessHost().WhileLoading();
    return !IsBatchMode();
}
