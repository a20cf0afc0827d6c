/*
 * Eases the owner toward a goal by a share of the remaining distance each local tick, then
 * refreshes its heading and surface normal. The goal comes from a glide behaviour in Init or from
 * plan operands in InitFromInstruction, which runs Init first to clear old state. Remote ticks
 * move nothing and are just passed on.
 */
#include "behaviours/CRelaxToPosition.h"

#include <algorithm>

#include "behaviours/BehObj_GlideToPosition.h"
#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "scene/CameraObject.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"

using namespace motion;

namespace {

// One entry per four ticks of rate. Each leaves about a quarter of the distance after as many
// ticks as the rate: 0.29 at rate 4 gives 0.71^4 = 0.25, and 0.0424 at rate 32 gives 0.9576^32 =
// 0.25.
constexpr float kGainTable[14] = {0.75f,   0.29f,   0.159f,  0.1091f, 0.0829f, 0.067f,  0.056f,
                                  0.0483f, 0.0424f, 0.0377f, 0.035f,  0.031f,  0.0285f, 0.0263f};
constexpr int kHeadCamera = 25;

}  // namespace

float CRelaxToPosition::Gain(float tickTime) {
    // The limit of 52 keeps the index at 13, the last entry. A tick time of 0.03125 gives rate 32,
    // index 8 and gain 0.0424.
    const int rate = std::min(static_cast<int>(1.0f / tickTime), 52);
    return kGainTable[std::max(rate, 0) / 4];
}

void CRelaxToPosition::Process(int32_t arg) {
    SurfaceMotion* m = inert ? nullptr : MotionOf(owner);
    if (m) {
        float g = Gain(TickTime());
        Vec3 goal = target;
        if (mirror) {
            if (auto* camera = dynamic_cast<CameraObject*>(ObjectById(kHeadCamera))) {
                // An aim of 0.5 shifts nothing; 0.75 shifts the goal by 4 units, toward +x, or
                // toward -x when the target's y is negative.
                goal.x += (camera->aimFraction - 0.5f) * (target.y < 0.0f ? -16.0f : 16.0f);
            }
            const PlayerObject* player = AsPlayer(owner);
            // A rating of 5 keeps the full gain and lower ones slow the move; an owner that is no
            // player gets gain 0 and stays put.
            g = (player ? GetRating(player->ratings, 2) : 0.0f) * g * 0.2f;
        }
        Vec3 step = Mul(Sub(goal, m->position), g);
        // Far from the goal the share could exceed the speed limit, so the step is shortened to it
        // with its direction kept.
        if (Length(step) > m->speedLimit) step = Mul(Unit(step), m->speedLimit);
        m->position = Plus(m->position, step);
        if (faceObject) m->heading = Unit(Sub(PositionOf(faceObject), m->position));
        // The arena's very centre has no normal: the last one stays.
        if (const Vec3* n = g_ArenaEllipsoid.SurfaceNormal(m->position)) m->surfaceNormal = *n;
    }
    if (next) next->Process(arg);
}

void CRelaxToPosition::ProcessRemote(int32_t arg) {
    if (next) next->ProcessRemote(arg);
}

void CRelaxToPosition::InitFromInstruction(EngineObject* itemOwner, GameBehaviorObject* behavior,
                                           const PlanInstruction* instruction, uint32_t value) {
    (void)value;
    Init(itemOwner, behavior);
    // Drops a target that Init took from the behaviour, so the operands alone decide it.
    target = Vec3{};
    mirror = static_cast<uint8_t>(OperandValueOf(instruction, 1) & 0xFF);
    const std::size_t count = OperandCount(instruction);
    // With four operands, number 2 is an index into the plan position table; with five, numbers 2
    // and 3 are x and y and the arena supplies the height. The last one names the object to face.
    if (count == 4) {
        const Vec3* entry = PlanPositionEntry(OperandValueOf(instruction, 2));
        if (!entry) {
            inert = 1;
            return;
        }
        target = *entry;
        faceObject = ObjectById(OperandObjectId(instruction, 3, itemOwner, value, false));
    } else if (count == 5) {
        target.x = static_cast<float>(OperandValueOf(instruction, 2));
        target.y = static_cast<float>(OperandValueOf(instruction, 3));
        target.z = ArenaHeight(target.x, target.y);
        faceObject = ObjectById(OperandObjectId(instruction, 4, itemOwner, value, false));
    }
}

void CRelaxToPosition::Init(EngineObject* itemOwner, GameBehaviorObject* behavior) {
    InitCommon(kKind, itemOwner);
    mirror = 0;
    inert = 0;
    faceObject = nullptr;
    target = Vec3{};
    if (const auto* glide = dynamic_cast<const BehObj_GlideToPosition*>(behavior)) {
        target = Vec3{glide->targetPoint[0], glide->targetPoint[1], glide->targetPoint[2]};
    }
}

void CRelaxToPosition::Release() {
    faceObject = nullptr;
    inert = 0;
    ReleaseToPool();
}
