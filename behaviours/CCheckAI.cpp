#include "behaviours/CCheckAI.h"

#include "scene/CoachObject.h"
#include "scene/EngineObject.h"
#include "scene/Sceneman.h"

namespace {
// Coach 92 runs the checks of both teams; coach 93 leaves them to it.
constexpr int kHomeCoach = 92;
constexpr int kAwayCoach = 93;
}  // namespace

void CCheckAI::Process(int32_t arg) {
    const int id = owner ? owner->GetId() : -1;
    if (id == kAwayCoach) return;
    if (id == kHomeCoach) {
        if (Sceneman* scene = TheSceneman()) RunTeamAiChecks(*scene);
        return;
    }
    if (!released && next) next->Process(arg);
}

void CCheckAI::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    (void)behavior;
    InitCommon(kKind, itemOwner);
}
