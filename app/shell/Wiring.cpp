#include "app/shell/Wiring.h"

#include <new>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/shell/Events.h"
#include "app/shell/FreeCameraInput.h"
#include "app/shell/GameSystems.h"
#include "app/shell/Gamepad.h"
#include "app/shell/KeyCodes.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Startup.h"
#include "behaviours/BehaviorAnimation.h"
#include "devtools/DebugOverlay.h"
#include "frontend/Screen.h"
#include "geometry/GeometryFatal.h"
#include "geometry/anim/AnimPlayer.h"
#include "geometry/models/ModelRenderer.h"
#include "plans/PlanPools.h"
#include "render/CameraRendering.h"
#include "render/Graphics.h"
#include "render/Presenter.h"
#include "render/gpu/GpuRenderer.h"
#include "scene/GamePools.h"
#include "scene/InputEventLog.h"
#include "scene/SaveGame.h"
#include "scene/SceneAnimHost.h"
#include "scene/Sceneman.h"

namespace {

// The frame is presented and the time read as the inert shell does.
class ShellFrontEnd : public InertFrontEndShell {
public:
    bool ShiftHeld() override { return g_KeyDownTable[16] != 0; }
    bool SetScreenSaverEnabled(bool enable) override { return ::SetScreenSaverEnabled(enable); }
    void StartGamepadInput() override { ::StartGamepadInput(); }
};

class ShellGameLoop : public GameLoop {
public:
    void Frame() override { GameFrame(); }
    void Step() override { UpdateGame(); }
    int32_t MatchTimeMs() override {
        const Sceneman* scene = TheSceneman();
        return scene ? scene->GetCurrentMatchTime() : GetGameTimeMs();
    }
};

// The splash's own frame is not built yet.
class ShellRenderWindow : public PresenterRenderShell {
public:
    void SetInitialWindowSize() override { ::SetInitialWindowSize(); }
    void OnPixelSizeChanged(int width, int height) override { OnWindowPixelSizeChanged(width, height); }
};

}  // namespace

void InstallFatalHandlers() {
    std::set_new_handler(OnOutOfMemory);
    SetGeometryFatalHandler([](const char* message) { g_AppContext.ReportErrorText(message); });
}

void InstallGameServices() {
    using namespace GameSingletons;
    InstallGamePort<GameLoop>(GameLoopPort, new ShellGameLoop);
    InstallGamePort<ModelRenderer>(ModelRendererPort, new GpuModelRenderer);
    InstallGamePort<AnimHost>(AnimHostPort, new SceneAnimHost);
    InstallGamePort<BehaviorAnimations>(BehaviorAnimationsPort, new LibraryBehaviorAnimations);
    InstallGamePort<GamePoolFactory>(PoolFactoryPort, MakeGamePoolFactory());
    InstallGamePort<SaveGameHost>(SaveGamePort, new PlayerSaveGameHost);
    InstallGamePort<InputKeys>(InputPort, new ShellInputKeys);
    InstallGamePort<FrontEndShell>(FrontEndPort, new ShellFrontEnd);
    InstallGamePort<RenderShell>(RenderShellPort, new ShellRenderWindow);
    InstallGamePort<SceneViewDrawer>(SceneViewPort, new CameraSceneView);
    InstallSoftwareCameraRenderer();
    InstallFreeCameraInput();
}

void InstallInteractiveServices() {
    InstallGamePort<PresenterOverlay>(GameSingletons::PresenterOverlayPort, new DebugOverlayPresenter);
}
