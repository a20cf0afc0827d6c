/*
 * Answers the animation player from the owner it passes in or from the current scene and match,
 * which are looked up anew at each call and never kept. Without a scene, messages are dropped;
 * without a match, timing falls back to 30 ticks a second.
 */
#include "scene/SceneAnimHost.h"

#include "scene/EngineObject.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {

constexpr float kDefaultTickTime = 1.0f / 30.0f;
constexpr int kDromerCount = 6;

}  // namespace

void SceneAnimHost::CommitRootOffset(ModelOwner* owner) {
    auto* object = dynamic_cast<EngineObject*>(owner);
    if (object && object->GetMotion()) object->GetMotion()->CommitRootOffset();
}

void SceneAnimHost::PostMessage(int targetId, int message, int value, int senderId) {
    Sceneman* scene = TheSceneman();
    EngineObject* target = scene ? scene->GetObject(targetId) : nullptr;
    if (!target) return;
    // A negative sender id stands for no sender, so the target gets the form that carries none.
    if (senderId < 0) {
        target->PostMessageSimple(message, value);
    } else {
        target->PostMessageFrom(message, value, senderId);
    }
}

float SceneAnimHost::TickTime() {
    const Match* match = TheMatch();
    return match && match->tickTime > 0.0f ? match->tickTime : kDefaultTickTime;
}

float SceneAnimHost::PreviousTickRate() {
    const Match* match = TheMatch();
    return match && match->previousTickRate > 0.0f ? match->previousTickRate : 1.0f / kDefaultTickTime;
}

bool SceneAnimHost::NotifiesEveryLoop(ModelOwner* owner) {
    // Ids from 6 up are turned away before the cast, so only the six dromers can ask for a report.
    if (!owner || owner->ModelOwnerId() >= kDromerCount) return false;
    auto* dromer = dynamic_cast<PlayerObject*>(owner);
    return dromer && dromer->stateValues[1] != 0;
}
