// The renderer's ports answer inertly with nothing but the renderer linked.
#include "render/Graphics.h"
#include "render/Presenter.h"
#include "render/SoftwareRenderer.h"

int main() {
    TheRenderShell().SetInitialWindowSize();
    TheRenderShell().OnPixelSizeChanged(640, 480);
    ThePresenterOverlay().Draw(nullptr);
    ThePresenterOverlay().RendererLost(nullptr);
    TheSceneViewDrawer().UpdateDromeTransforms(nullptr);
    TheSceneViewDrawer().DrawObjects();
    return !PresenterHasGpuDevice() && !TheRenderShell().SplashRunning() ? 0 : 1;
}
