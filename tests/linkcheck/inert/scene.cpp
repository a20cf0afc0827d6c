// The scene's ports answer inertly with nothing but the scene linked.
#include "scene/EngineObject.h"
#include "scene/GamePools.h"
#include "scene/InputEventLog.h"

int main() {
    TheGamePoolFactory().CreatePools();
    TheGamePoolFactory().PreallocatePools();
    TheGamePoolFactory().DestroyPools();
    TheInputKeys().PostKeyDown(13);
    TheInputKeys().PostKeyUp(13);
    const bool ok = !TheInputKeys().KeyCodeName(13) && TheShadowSurface().Height(nullptr, 1, 2, 3) == 3.0f;
    return ok ? 0 : 1;
}
