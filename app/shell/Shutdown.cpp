#include "app/shell/Shutdown.h"

#include <SDL3/SDL_events.h>

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/shell/ExitGuard.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Gamepad.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SimRunner.h"
#include "base/StopState.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/Palette.h"

void ExitApplication() {
    // Quitting stops the music first; the core cannot reach the audio manager itself.
    if (AudioMgr* audio = TheAudioMgr()) audio->StopMusic();
    if (g_AppContext.QuitExitCode() == 0) {
        // An asked-for quit shuts down as a closed window does; after a fatal
        // error nothing more is touched.
        if (!ShutdownDone()) OnCloseRequested();
#if defined(__SANITIZE_ADDRESS__)
        // The process ends without the exit handlers, where the leak check
        // would otherwise run.
        __lsan_do_leak_check();
#endif
    }
    DestroyMainWindow();
    g_AppContext.EndProcess(g_AppContext.QuitExitCode());
}

void OnOutOfMemory() {
    // Reporting allocates a little; a second failure must not come back here.
    std::set_new_handler(nullptr);
    g_AppContext.ReportError("Out of memory: the memory pool of operator new is empty.");
}

void ShutdownOnClose() {
    StopGamepadInput();
    DestroyCurrentScreen();
    StopGameSystems();
    SingletonSlot& palette = g_GameSingletons[GameSingletons::Palette];
    if (CGPalette* p = palette.Get<CGPalette>()) {
        p->Release();
        palette.Destroy();
    }
    FreeFrameBuffer();
    FreeRenderEngineBuffers();
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&quit);
}

void OnCloseRequested() {
    ShutdownOnClose();
    NoteShutdownDone();
}

// A start that was asked to stop (a stop signal, the window's close) ends
// here: until the start is done, nothing runs that a shutdown would have to
// end and nothing is being written. The batch ends as a run stopped before
// its table.
void EndStartIfStopped(const BatchContext& run) {
    if (run.started || !StopRequested()) return;
    if (IsBatchMode()) {
        const int signal = StopSignal();
        if (signal != 0) g_AppContext.EndProcess(CloseBatchStoppedBeforeTable(signal));
        return;
    }
    g_AppContext.EndProcess(0);
}
