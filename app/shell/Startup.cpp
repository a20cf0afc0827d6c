#include "app/shell/Startup.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/BoundedWriter.h"
#include "app/core/DataPack.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/GameText.h"
#include "app/core/LoadAside.h"
#include "app/core/Preferences.h"
#include "app/core/ProcessExit.h"
#include "app/shell/CommandLine.h"
#include "app/shell/Events.h"
#include "app/shell/GameSystems.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Shutdown.h"
#include "app/shell/Splash.h"
#include "app/shell/Wiring.h"
#include "base/InstallDoor.h"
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

bool StartApplication(BatchContext& run, WindowContext* window, const std::string& line) {
    g_CommandLine = line;
    InstallFatalHandlers();
    InstallGameServices(window);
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
    EndStartIfStopped(run);

    SetDataFolders();
    const CommandSwitches switches = ParseCommandSwitches(line.c_str());
    g_FullScreen = false;
    // A batch has neither window nor sound, whatever else the line holds.
    if (IsBatchMode()) g_SoundOffSwitch = true;

    g_GameSingletons[GameSingletons::Palette].Reset(new CGPalette);
    bool windowOpen = OpenMainWindow(window, g_AppContext.windowTitle.c_str());
    g_AppContext.BindWindow(windowOpen);
    InitApp(windowOpen);
    // The first splash picture must not wait for the renderer's probe of the
    // system's drivers: that comes at the first present after it. The batch
    // mode's hidden window never needs more.
    PresentWithStartupRenderer(true);
    InitGraphics();

    if (window) {
        InstallInteractiveServices();
        ReadOverlayDialogs(base);
        SDL_ShowWindow(g_MainWindow);
        SetScreenSaverEnabled(true);
        window->splash.index = 0;
        AdvanceSplash(window->splash);
        PresentWithStartupRenderer(false);
        // From here on the window's thread answers the window: its loads run aside.
        door::WatchThisThread();
        // Timing the start-up from outside: the process ends as soon as the
        // first splash picture is on the screen.
        if (const char* end = std::getenv("YRRA_END_AT_FIRST_FRAME"); end && std::strcmp(end, "1") == 0)
            g_AppContext.EndProcess(0);
        EndStartIfStopped(run);
        PumpEvents(*window);
    } else {
        SDL_PumpEvents();
        SDL_FlushEvents(0, 0xFFFF);
    }
    EndStartIfStopped(run);

    // The window's thread answers the window from its first picture on: the
    // preferences and the game's files load aside meanwhile.
    RunLoadAsideInWindow([] { ReadPreferences("Prefs.txt"); });
    EndStartIfStopped(run);
    StartGameSystems(switches.autopilot, window != nullptr);
    EndStartIfStopped(run);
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

bool OpenMainWindow(WindowContext* window, const char* title) {
    if (!CreateMainWindow(title)) return false;
    if (window) WatchWindowEvents(*window);
    return InitPaletteAndGamepads();
}

void InitApp(bool windowReady) {
    if (!windowReady) g_AppContext.ReportError("InitApp - Null window handle.");
    InitLights();
}
