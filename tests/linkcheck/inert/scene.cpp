// The scene's ports answer inertly with nothing but the scene linked.
#include "scene/CameraObject.h"
#include "scene/EngineObject.h"
#include "scene/FreeCamera.h"
#include "scene/GamePools.h"
#include "scene/InputEventLog.h"
#include "scene/MatchPort.h"

int main() {
    TheGamePoolFactory().CreatePools();
    TheGamePoolFactory().PreallocatePools();
    TheGamePoolFactory().DestroyPools();
    TheInputKeys().PostKeyDown(13);
    TheInputKeys().PostKeyUp(13);
    TheMatchPort().PlaySound(1);
    // Height hands back its last argument when nothing is bound: asked with 1, 2 and 3 it must
    // answer exactly 3.0f. The other ports answer false or null, and the exit code is 0 only if
    // all hold.
    const bool ok = !TheInputKeys().KeyCodeName(13) && TheShadowSurface().Height(nullptr, 1, 2, 3) == 3.0f &&
                    !TheMatchPort().SetScreenSaverEnabled(true) && !GetCameraRenderer() &&
                    !GetFreeCameraInput();
    return ok ? 0 : 1;
}
