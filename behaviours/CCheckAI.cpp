#include "behaviours/CCheckAI.h"

#include "scene/CoachObject.h"
#include "scene/Sceneman.h"

namespace {
// Coach 92 runs the checks of both teams; coach 93 leaves them to it.
constexpr int kHomeCoach = 92;
}  // namespace

void CCheckAI::Process(int32_t arg) {
    Sceneman* scene = TheSceneman();
    if (scene && owner && owner->GetId() == kHomeCoach) RunTeamAiChecks(*scene);
    if (next) next->Process(arg);
}

void CCheckAI::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
