#include "app/shell/Wiring.h"

#include "app/core/GameSingletons.h"
#include "app/shell/KeyCodes.h"
#include "behaviours/BehaviorAnimation.h"
#include "geometry/anim/AnimPlayer.h"
#include "geometry/models/ModelRenderer.h"
#include "plans/PlanPools.h"
#include "render/Rasteriser.h"
#include "scene/GamePools.h"
#include "scene/InputEventLog.h"
#include "scene/SaveGame.h"
#include "scene/SceneAnimHost.h"

void InstallGameServices() {
    using namespace GameSingletons;
    InstallGamePort<ModelRenderer>(ModelRendererPort, new SoftwareModelRenderer);
    InstallGamePort<AnimHost>(AnimHostPort, new SceneAnimHost);
    InstallGamePort<BehaviorAnimations>(BehaviorAnimationsPort, new LibraryBehaviorAnimations);
    InstallGamePort<GamePoolFactory>(PoolFactoryPort, MakeGamePoolFactory());
    InstallGamePort<SaveGameHost>(SaveGamePort, new PlayerSaveGameHost);
    InstallGamePort<InputKeys>(InputPort, new ShellInputKeys);
}
