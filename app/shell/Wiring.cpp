#include "app/shell/Wiring.h"

#include <SDL3/SDL_thread.h>

#include <new>

#include "app/audio/AudioMgr.h"
#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/ProcessHost.h"
#include "app/shell/Events.h"
#include "app/shell/FreeCameraInput.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Gamepad.h"
#include "app/shell/KeyCodes.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Shutdown.h"
#include "app/shell/StopWatchdog.h"
#include "behaviours/BehaviorAnimation.h"
#include "behaviours/EffectPorts.h"
#include "devtools/DebugOverlay.h"
#include "frontend/InfoBarGauges.h"
#include "frontend/InfoBarMessageList.h"
#include "frontend/Screen.h"
#include "geometry/GeometryFatal.h"
#include "geometry/anim/AnimPlayer.h"
#include "geometry/models/ModelRenderer.h"
#include "plans/PlanPools.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/PaletteFade.h"
#include "render/Presenter.h"
#include "render/gpu/GpuRenderer.h"
#include "scene/CameraObject.h"
#include "scene/FreeCamera.h"
#include "scene/GamePools.h"
#include "scene/InputEventLog.h"
#include "scene/Match.h"
#include "scene/MatchPort.h"
#include "scene/SaveGame.h"
#include "scene/SceneAnimHost.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"

namespace {

// The frame is presented and the time read as the inert shell does.
class ShellFrontEnd : public InertFrontEndShell {
public:
    explicit ShellFrontEnd(WindowContext* window) : m_window(window) {}
    bool ShiftHeld() override { return m_window && m_window->events.keyDown[16] != 0; }
    bool SetScreenSaverEnabled(bool enable) override { return ::SetScreenSaverEnabled(enable); }
    void StartGamepadInput() override { ::StartGamepadInput(); }
    void ShowInfoBox(const char* text, const char* caption) override {
        ::ShowInfoBox(m_window, text, caption, 0);
    }

private:
    WindowContext* m_window;
};

class ShellGameLoop : public GameLoop {
public:
    explicit ShellGameLoop(WindowContext* window) : m_window(window) {}
    void Frame() override { GameFrame(m_window ? &m_window->frames : nullptr); }
    void Step() override { UpdateGame(); }
    int32_t MatchTimeMs() override {
        const Match* match = TheMatch();
        return match ? match->GetCurrentMatchTime() : GetGameTimeMs();
    }

private:
    WindowContext* m_window;
};

// The match's sounds, screen saver, priority, opening HUD messages and the
// team rules' health tests and line-ups.
class ShellMatchPort final : public InertMatchPort {
public:
    void PlaySound(int index) override {
        if (AudioMgr* audio = TheAudioMgr()) audio->PlaySound(index);
    }
    void StepSoundLevel(bool music, int step) override {
        AudioMgr* audio = TheAudioMgr();
        if (!audio) return;
        if (music)
            audio->SetMusicVolume(audio->GetMusicVolume() + step);
        else
            audio->SetSfxVolume(audio->GetSfxVolume() + step);
    }
    bool AllDromersNearlyOut(const Sceneman& scene) override { return ::AllDromersNearlyOut(scene); }
    bool AllPlayersNearlyOut(const Sceneman& scene, int side) override {
        return ::AllPlayersNearlyOut(scene, side);
    }
    bool AllPlayersKnockedOut(const Sceneman& scene, int side) override {
        return ::AllPlayersKnockedOut(scene, side);
    }
    void SyncTeamLineups(Sceneman& scene) override { ::SyncTeamLineups(scene); }
    bool SetScreenSaverEnabled(bool enable) override { return ::SetScreenSaverEnabled(enable); }
    // A running match asks for a high priority; without the rights for it the
    // thread simply keeps the one it has.
    void SetHighPriority(bool high) override {
        SDL_SetCurrentThreadPriority(high ? SDL_THREAD_PRIORITY_HIGH : SDL_THREAD_PRIORITY_NORMAL);
    }
    void QueueMatchIntro(Sceneman& scene) override { ::QueueMatchIntro(scene); }
    void OpenAnimationPeek() override {
        // The original "Animation peek" dialog.
        if (!IsBatchMode()) OpenOriginalDialog(462);
    }
    // The frame is cleared before every view is drawn: the band the view leaves
    // shows the clear, never a larger view's last picture.
    void RebuildMainView(Sceneman& scene, int screenSize) override { PlaceMainView(scene, screenSize); }
};

// Messages in a box (or on standard error, as the box's set-up says); the
// orderly quit closes the window and ends the program.
class ShellProcessHost final : public ProcessHost {
public:
    ShellProcessHost(const BatchContext& run, WindowContext* window) : m_run(run), m_window(window) {}
    bool ShowMessage(const char* message) override {
        ShowMessageInBox(m_window, message);
        return true;
    }
    void Quit() override { ExitApplication(); }
    // A start asked to stop ends here, before and after the window's events
    // are taken.
    void WhileLoading() override {
        // A box the load shows is ended by the watchdog after a stop; the
        // start ends once it has gone, never leaving its processes behind.
        if (BoxOnShow::Any()) {
            if (m_window) KeepWindowAnsweringWhileLoading(*m_window);
            return;
        }
        EndStartIfStopped(m_run);
        if (!m_window) return;
        KeepWindowAnsweringWhileLoading(*m_window);
        EndStartIfStopped(m_run);
    }

private:
    const BatchContext& m_run;
    WindowContext* m_window;
};

// The window's first size and its changes of pixel size.
class ShellRenderWindow : public PresenterRenderShell {
public:
    void SetInitialWindowSize() override { ::SetInitialWindowSize(m_initialSizeSet); }
    void OnPixelSizeChanged(int width, int height) override { OnWindowPixelSizeChanged(width, height); }

private:
    bool m_initialSizeSet = false;
};

}  // namespace

void InstallProcessHost(const BatchContext& run, WindowContext* window) {
    InstallGamePort<ProcessHost>(GameSingletons::ProcessPort, new ShellProcessHost(run, window));
}

void InstallFatalHandlers() {
    std::set_new_handler(OnOutOfMemory);
    SetGeometryFatalHandler([](const char* message) { g_AppContext.ReportErrorText(message); });
}

void InstallGameServices(WindowContext* window) {
    using namespace GameSingletons;
    InstallGamePort<GameLoop>(GameLoopPort, new ShellGameLoop(window));
    InstallPlanService();
    InstallGamePort<ModelRenderer>(ModelRendererPort, new GpuModelRenderer);
    InstallGamePort<AnimHost>(AnimHostPort, new SceneAnimHost);
    InstallGamePort<BehaviorAnimations>(BehaviorAnimationsPort, new LibraryBehaviorAnimations);
    InstallGamePort<GamePoolFactory>(PoolFactoryPort, MakeGamePoolFactory());
    InstallGamePort<SaveGameHost>(SaveGamePort, new PlayerSaveGameHost);
    InstallGamePort<InputKeys>(InputPort, new ShellInputKeys(window));
    InstallGamePort<FrontEndShell>(FrontEndPort, new ShellFrontEnd(window));
    InstallGamePort<RenderShell>(RenderShellPort, new ShellRenderWindow);
    InstallGamePort<SceneViewDrawer>(SceneViewPort, new CameraSceneView);
    InstallGamePort<::MatchPort>(GameSingletons::MatchPort, new ShellMatchPort);
    InstallGamePort<CameraRenderer>(CameraRendererPort, MakeSoftwareCameraRenderer());
    InstallGamePort<FreeCameraInput>(FreeCameraInputPort, MakeFreeCameraInput(window));
    InstallGamePort<MatchMessages>(MatchMessagesPort, new HudMatchMessages);
    InstallGamePort<HudGauges>(HudGaugesPort, new InfoBarGauges);
    InstallGamePort<PaletteFades>(PaletteFadesPort, new GamePaletteFades);
}

void InstallInteractiveServices() {
    InstallGamePort<PresenterOverlay>(GameSingletons::PresenterOverlayPort, new DebugOverlayPresenter);
}
