/*
 * Gives the plan actions their common small steps: lookups that fall back to null, 0 or -1 when
 * the match, scene or object is missing, message posting, and the start of pooled agenda items.
 * The item helpers follow one order: find the pool for the kind, acquire an item, initialise it,
 * then add it. An explosion is first oriented and spawned by IdleExplosion and then handed to
 * AnimateExplosion.
 */
#include "plans/actions/ActionTerms.h"

#include <bit>
#include <cmath>

#include "behaviours/AgendaPools.h"
#include "behaviours/CExplosionAnimation.h"
#include "behaviours/CRelaxYaw.h"
#include "behaviours/base/AgendaItem.h"
#include "behaviours/base/GameBehaviorObject.h"
#include "plans/PlanCall.h"
#include "scene/ArenaObjects.h"
#include "scene/BoundBubble.h"
#include "scene/Match.h"
#include "scene/ParticleSystem.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace act {

RokObject* AsRok(EngineObject* object) {
    return dynamic_cast<RokObject*>(object);
}

float TimeScale() {
    return MatchTickTime();
}

// Without a match this is 0, so anything multiplied by it vanishes and nothing may divide by it
// unchecked.
float TimeScale2() {
    const Match* match = TheMatch();
    return match ? match->tickTime2 : 0.0f;
}

float Rating(const PlayerObject& dromer, int n) {
    return GetRating(dromer.ratings, n);
}

float ScaledRating(const PlayerObject& dromer, int n) {
    return GetScaledRating(dromer.ratings, n);
}

int Difficulty() {
    const Match* match = TheMatch();
    return match ? match->GetDifficulty() : 0;
}

int32_t HumanDromerId() {
    const Sceneman* scene = TheSceneman();
    return scene && scene->humanDromer ? scene->humanDromer->GetId() : -1;
}

float UnitDraw() {
    // The plan:: prefix is needed: a bare UnitDraw here would name this function and recurse
    // without end.
    return static_cast<float>(plan::UnitDraw());
}

EngineObject* BubbleOwner(int16_t n) {
    Sceneman* scene = TheSceneman();
    BoundBubble* bubble = scene ? scene->GetColObjPtr(n) : nullptr;
    return bubble ? bubble->owner : nullptr;
}

EngineObject* OwnerA(const PlanCall& call) {
    // The message form is ruled out before the bubble number is read, and a negative number means
    // no bubble.
    return call.IsMessageForm() || call.BubbleA() < 0 ? nullptr : BubbleOwner(call.BubbleA());
}

EngineObject* OwnerB(const PlanCall& call) {
    return call.IsMessageForm() || call.BubbleB() < 0 ? nullptr : BubbleOwner(call.BubbleB());
}

int32_t HolderOf(EngineObject* object) {
    const SurfaceMotion* motion = object ? object->GetMotion() : nullptr;
    return motion && motion->attachment ? motion->attachment->ownerWord : -1;
}

void Send(EngineObject* to, int msg, int value, const PlanCall& call) {
    // A call without an owner still posts, with kNoObject as the sender.
    if (to) to->PostMessageFrom(msg, value, call.Owner() ? call.Owner()->GetId() : kNoObject);
}

void Send(int32_t to, int msg, int value, const PlanCall& call) {
    Send(ObjectById(to), msg, value, call);
}

AgendaItem* FirstItemOfKind(GameBehaviorObject* behavior, int16_t kind) {
    // Looks at slot 0 alone; an item of the kind further down the agenda is not found.
    AgendaItem* item = behavior ? behavior->agenda[0] : nullptr;
    return item && item->kind == kind ? item : nullptr;
}

// Builds the three-operand instruction a plan would have written (kind, angle, rate), so the item
// is set up through its usual instruction path. An exhausted pool means no yaw is added.
void AddRelaxYaw(EngineObject& object, GameBehaviorObject* behavior, float angle, float rate) {
    AgendaItemPool* pool = FindAgendaPool(CRelaxYaw::kKind);
    AgendaItem* item = pool ? pool->Acquire() : nullptr;
    if (!item) return;
    PlanInstruction in;
    // Operands hold integers, so the floats travel as their bit patterns: 1.0 becomes 0x3F800000,
    // not 1.
    for (int32_t word :
         {int32_t(CRelaxYaw::kKind), std::bit_cast<int32_t>(angle), std::bit_cast<int32_t>(rate)}) {
        PlanOperand operand;
        operand.kind = PlanOperand::Value;
        operand.value = word;
        in.operands.push_back(std::move(operand));
    }
    in.count = static_cast<uint16_t>(in.operands.size());
    // The instruction is a local, so the item may not keep a pointer to it after this call.
    item->InitFromInstruction(&object, behavior, &in, 0);
    item->Add();
}

void AnimateExplosion(ParticleSystem& explosion) {
    AgendaItemPool* pool = FindAgendaPool(CExplosionAnimation::kKind);
    AgendaItem* item = pool ? pool->Acquire() : nullptr;
    if (!item) return;
    item->Init(&explosion, nullptr);
    item->Add();
}

void IdleExplosion(const Vec3& at, const Vec3& direction, float count, float speed) {
    const Sceneman* scene = TheSceneman();
    ParticleSystem* explosion = scene && scene->explosionsEnabled ? FindIdleExplosion(*scene) : nullptr;
    if (!explosion) return;
    explosion->Orient(at, direction);
    explosion->Spawn(count, speed);
    AnimateExplosion(*explosion);
}

}  // namespace act

namespace plan {

bool IsPronounOperand(const PlanCall& call, int i) {
    // The cast to unsigned matters: 0xFEDC0005 shifts down to 0xFEDC, while a signed shift would
    // drag the sign along and never match the tag.
    return call.Has(i) && (static_cast<uint32_t>(call.Int(i)) >> 16) == kRunTimePronounTag;
}

}  // namespace plan
