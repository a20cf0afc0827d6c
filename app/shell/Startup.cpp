#include "app/shell/Startup.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/BoundedWriter.h"
#include "app/core/DataPack.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/GameText.h"
#include "app/core/Preferences.h"
#include "app/core/ProcessExit.h"
#include "app/shell/CommandLine.h"
#include "app/shell/Events.h"
#include "app/shell/FreeCameraInput.h"
#include "app/shell/FrontEndStates.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Gamepad.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SimRunner.h"
#include "app/shell/Splash.h"
#include "app/shell/StopSignals.h"
#include "app/shell/Wiring.h"
#include "base/StopState.h"
#include "devtools/DebugOverlay.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Screen.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Presenter.h"
#include "render/Rasteriser.h"
#include "render/gpu/GpuRenderer.h"
#include "scene/Match.h"

bool g_AppStarted = false;
bool g_ClosingDown = false;

const char* const kTextsMissingMessage =
    "Torvane Yrra runs from your Torvane folder. Put torvane_Yrra.exe beside TORVEX.EXE and start it from "
    "there.";
const char* const kDataPackMissingMessage =
    "Torvane Yrra is missing Yrra_data.pak. Keep it beside torvane_Yrra.exe.";
const char* const kTextsMissingHint =
    "Without the game, scripts/start.sh writes the sample installation (build/sample-install/, by "
    "tools/make_sample_install) and starts the program there; into a game folder, cmake --install build "
    "--prefix GAME_FOLDER puts the program and Yrra_data.pak beside TORVEX.EXE.";
const char* const kDataPackMissingHint =
    "The pack comes with the build: cmake --install build --prefix GAME_FOLDER puts the program and "
    "Yrra_data.pak beside TORVEX.EXE; scripts/start.sh does it for the sample installation "
    "(build/sample-install/).";

namespace {
constexpr const char* kStartupCaption = "Torvane Yrra";
constexpr int kBoxError = 2;

// The original's words stay as they were; a hint of where this system's
// installation and pack come from follows them on a line of its own.
[[noreturn]] void FailStartup(const char* message, const char* hint = nullptr) {
    if (IsBatchMode()) {
        // The batch has no one to click a box away: the message goes to its
        // log and the run ends as any fatal error does.
        if (!hint) g_AppContext.ReportErrorText(message);
        g_AppContext.ShowMessage(message);
        LogLine(hint);
        g_AppContext.QuitAfterFailure();
        g_AppContext.EndProcess(3);
    }
    const std::string text = hint ? std::string(message) + "\n" + hint : std::string(message);
    ShowMessageBox(text.c_str(), kStartupCaption, 0, kBoxError);
    g_AppContext.EndProcess(1);
}
}  // namespace

// A start that was asked to stop (a stop signal, the window's close) ends
// here: until the start is done, nothing runs that a shutdown would have to
// end and nothing is being written. The batch ends as a run stopped before
// its table.
void EndStartIfStopped() {
    if (g_AppStarted || !StopRequested()) return;
    if (IsBatchMode()) {
        const int signal = StopSignal();
        if (signal != 0) g_AppContext.EndProcess(CloseBatchStoppedBeforeTable(signal));
        return;
    }
    g_AppContext.EndProcess(0);
}

bool StartApplication(const std::string& line) {
    g_CommandLine = line;
    InstallFatalHandlers();
    InstallGameServices();
    // The program has caught the stop signals since its first step; SDL's
    // handlers, which only ask for a quit at its next event pump, must not
    // take them over.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    // The batch shows nothing, so it needs no display whatever the
    // environment names.
    if (IsBatchMode()) SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);

    // The fixed texts are for missing files; a file that is there but cannot
    // be used gets a message that names it and says why.
    const char* base = SDL_GetBasePath();
    std::string error;
    if (!base || !LoadGameTexts(base, &error)) {
        if (error.empty()) FailStartup(kTextsMissingMessage, kTextsMissingHint);
        FailStartup(error.c_str());
    }
    if (!DataPack::Open(std::string(base) + "Yrra_data.pak", &error)) {
        if (error.empty()) FailStartup(kDataPackMissingMessage, kDataPackMissingHint);
        FailStartup(error.c_str());
    }
    EndStartIfStopped();

    SetDataFolders();
    ParseCommandSwitches(line.c_str());
    g_FullScreen = false;
    // A batch has neither window nor sound, whatever else the line holds.
    if (IsBatchMode()) g_SoundOffSwitch = true;

    g_GameSingletons[GameSingletons::Palette].Reset(new CGPalette);
    bool windowOpen = OpenMainWindow(g_AppContext.windowTitle.c_str());
    g_AppContext.BindWindow(windowOpen);
    InitApp(windowOpen);
    // The first splash picture must not wait for the renderer's probe of the
    // system's drivers: that comes at the first present after it. The batch
    // mode's hidden window never needs more.
    PresentWithStartupRenderer(true);
    InitGraphics();

    if (!IsBatchMode()) {
        InstallInteractiveServices();
        ReadOverlayDialogs(base);
        SDL_ShowWindow(g_MainWindow);
        SetScreenSaverEnabled(true);
        g_SplashIndex = 0;
        AdvanceSplash();
        PresentWithStartupRenderer(false);
        // Timing the start-up from outside: the process ends as soon as the
        // first splash picture is on the screen.
        if (const char* end = std::getenv("YRRA_END_AT_FIRST_FRAME"); end && std::strcmp(end, "1") == 0)
            g_AppContext.EndProcess(0);
        EndStartIfStopped();
    }
    PumpEvents();
    EndStartIfStopped();

    ReadPreferences("Prefs.txt");
    StartGameSystems();
    ApplyVideoMode();
    CreateRenderEngineBuffers(1);
    if (Match* match = TheMatch()) match->ApplyScreenSizeOption();
    SyncRenderSize();
    g_FpsCounter.Start();
    if (AudioMgr* audio = TheAudioMgr(); audio && g_SoundOffSwitch) audio->soundOff = 1;
    return windowOpen;
}

void SetDataFolders() {
    AppContext& app = g_AppContext;
    app.windowTitle = app.texts.GetText(67);
    PathString base;
    base.Reserve(260);
    if (const char* folder = SDL_GetBasePath()) base.Assign(static_cast<int>(std::strlen(folder)), folder);
    app.gameFolder = base;
    app.dataFolder = MakeDataPath(base, "Data\\");
    app.menuArtFolder = MakeDataPath(app.dataFolder, "assets8");
    app.animFolder = MakeDataPath(app.dataFolder, "AnimData");
    SelectModelFolder(0);
    app.plansFolder = MakeDataPath(app.dataFolder, "Plans");
    app.soundsFolder = MakeDataPath(app.dataFolder, "Sounds");
    app.texturesFolder = MakeDataPath(app.dataFolder, "Textures");
}

void SelectModelFolder(int textured) {
    g_AppContext.modelFolder =
        MakeDataPath(g_AppContext.dataFolder, textured ? "Models\\Mdltxt" : "Models\\Mdlshd");
}

bool OpenMainWindow(const char* title) {
    return CreateMainWindow(title) && InitPaletteAndGamepads();
}

void InitApp(bool windowReady) {
    if (!windowReady) g_AppContext.ReportError("InitApp - Null window handle.");
    InitLights();
}

void ExitApplication() {
    // Quitting stops the music first; the core cannot reach the audio manager itself.
    if (AudioMgr* audio = TheAudioMgr()) audio->StopMusic();
    if (g_AppContext.QuitExitCode() == 0) {
        // An asked-for quit shuts down as a closed window does; after a fatal
        // error nothing more is touched.
        if (!g_ClosingDown) OnCloseRequested();
#if defined(__SANITIZE_ADDRESS__)
        // The process ends without the exit handlers, where the leak check
        // would otherwise run.
        __lsan_do_leak_check();
#endif
    }
    DestroyMainWindow();
    g_AppContext.EndProcess(g_AppContext.QuitExitCode());
}

namespace {
// Xlib ends the process with exit() when the window is destroyed from outside
// or the display goes away, and any library may do the same. Until the
// window-close shutdown has run, the static destructors would then free the
// pools while the scene's objects still hold what they lent; the process ends
// as the immediate exits do, without them, and with the status it was given.
void EndWithoutStaticDestructors(int status, void*) {
    if (g_ClosingDown) return;
    FlushLog(kLogFlushAtEndMs);
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The exit handlers that would run the leak check are skipped too.
    __lsan_do_leak_check();
#endif
    ExitNow(status);
}
}  // namespace

void InstallExitGuard() {
    static const bool installed = on_exit(EndWithoutStaticDestructors, nullptr) == 0;
    (void)installed;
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
    g_ClosingDown = true;
}

void OpenPeekDialog() {
    OpenOriginalDialog(462);
}

void ShowMessageInBox(const char* message) {
    if (IsBatchMode()) {
        LogLine(std::string("error: ") + message);
        return;
    }
    bool wasEnabled = SetScreenSaverEnabled(true);
    PathString caption(g_AppContext.windowTitle);
    const char* suffix = g_AppContext.texts.GetText(35);
    caption.Append(1, " ");
    caption.Append(static_cast<int>(std::strlen(suffix)), suffix);
    ShowMessageBox(message, caption.c_str(), 0, kBoxError);
    SetScreenSaverEnabled(wasEnabled);
}

int ShowInfoBox(const char* message, const char* caption, int buttonSet) {
    bool wasEnabled = SetScreenSaverEnabled(true);
    int pressed = ShowMessageBox(message, caption, buttonSet, 0);
    SetScreenSaverEnabled(wasEnabled);
    return pressed;
}
