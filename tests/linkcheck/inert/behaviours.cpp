// The behaviours' animations answer inertly with nothing but the behaviours linked.
#include "behaviours/BehaviorAnimation.h"

int main() {
    BehaviorAnimations& animations = TheBehaviorAnimations();
    return !animations.FindAssembly("AA_LimpSkate") && !animations.AssemblyName(nullptr) ? 0 : 1;
}
