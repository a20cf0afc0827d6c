/*
 * Implements the shared arithmetic of the motion items: operand decoding, the table of plan
 * positions, and steering. Steering helpers take a motion record and a goal, and either change the
 * record or return an angle or cosine. The position table is filled on first lookup and handed out
 * as writable entries, so deriving it again discards changes made through them.
 */
#include "behaviours/MotionSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/core/AppContext.h"
#include "geometry/CollisionShape.h"
#include "geometry/RandomStream.h"
#include "plans/base/PlanInstruction.h"
#include "plans/base/PlanService.h"
#include "scene/EngineObject.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace motion {

namespace {
Vec3 g_PlanPositions[kPlanPositionCount];
bool g_PlanPositionsDerived = false;
}  // namespace

int32_t TickTimeMs() {
    const Match* match = TheMatch();
    return match ? match->GetTickMatchTimeMs() : 0;
}

float SteeringRandomFactor() {
    const uint32_t u = RandomDrawHash() >> 1;
    // The remainder is 0 to 49, so the factor runs from 1.00 to 1.49; u = 73 gives 1.23.
    return 1.0f + 0.01f * static_cast<float>(u % 50u);
}

void Post(EngineObject* object, int m, int value) {
    if (object) object->PostMessageSimple(m, value);
}

std::size_t OperandCount(const PlanInstruction* instruction) {
    return instruction ? instruction->operands.size() : 0;
}

int32_t OperandValueOf(const PlanInstruction* instruction, std::size_t n) {
    return instruction ? plan::OperandValue(*instruction, n) : 0;
}

float OperandFloat(const PlanInstruction* instruction, std::size_t n) {
    const int32_t bits = instruction ? plan::OperandValue(*instruction, n) : 0;
    float f;
    // The operand holds the float's bit pattern, not a number to convert: 0x3F800000 reads as 1.0.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

int32_t OperandObjectId(const PlanInstruction* instruction, std::size_t n, EngineObject* owner,
                        uint32_t triggerValue, bool messageData) {
    if (!instruction) return -1;
    const auto raw = static_cast<uint32_t>(plan::OperandValue(*instruction, n));
    // The marker must be tested before the plain id case, which would cut it down to its low 16
    // bits.
    if (messageData && raw == kMessageDataOperand) return static_cast<int16_t>(triggerValue & 0xFFFF);
    if ((raw >> 16) == 0xFEDC)
        return ThePlanService().GlobalValue(static_cast<uint16_t>(raw & 0xFFFF), owner, instruction);
    // The low half is sign-extended, so 0xFFFF becomes -1, the same answer as for a null
    // instruction.
    return static_cast<int16_t>(raw & 0xFFFF);
}

void DerivePlanPositions() {
    // Four pairs on the floor along the long axis, a fifth of the half-length
    // apart; the even entry of a pair lies toward the North end.
    const float b = g_ArenaEllipsoid.b;
    g_PlanPositions[0] = g_PlanPositions[1] = {0.0f, 0.0f, 0.0f};
    for (int pair = 1; pair <= 4; ++pair) {
        // With b = 100 the pairs lie at y = 20, 40, 60 and 80 and their negatives, so entries 8
        // and 9 are at 80 and -80.
        const float y = b * 0.2f * static_cast<float>(pair);
        g_PlanPositions[2 * pair] = {0.0f, y, ArenaHeight(0.0f, y)};
        g_PlanPositions[2 * pair + 1] = {0.0f, -y, ArenaHeight(0.0f, -y)};
    }
    g_PlanPositionsDerived = true;
}

Vec3* PlanPositionEntry(int64_t index) {
    if (index < 0 || index >= kPlanPositionCount) return nullptr;
    if (!g_PlanPositionsDerived) DerivePlanPositions();
    return &g_PlanPositions[index];
}

void AimAt(SurfaceMotion& m, const Vec3& point) {
    // The heading comes first because the previous position and the velocity are both built from
    // it. They must agree: the previous position lies one velocity step behind the current one.
    m.heading = Unit(Sub(point, m.position));
    m.previousPosition = Sub(m.position, Mul(m.heading, m.speed));
    m.velocity = Mul(m.heading, m.speed);
    m.headingAngle = 0.0f;
    const Vec3* n = m.surface ? m.surface->SurfaceNormal(m.position) : nullptr;
    if (!n) g_AppContext.ReportError("BAD SURFACE NORMAL - InitOnSurface B.");
    m.surfaceNormal = *n;
}

float FacingOffsetToward(const SurfaceMotion& m, const Vec3& point) {
    const Vec3 e = Unit(Sub(point, m.position));
    // Rounding can push the dot product just past 1, where acos would give NaN, hence the clamp.
    const float a = std::acos(std::clamp(Dot(e, m.heading), -1.0f, 1.0f));
    // Positive is counterclockwise seen from above: heading along +x with the point toward +y
    // gives about +1.57.
    return CrossZ(m.heading, e) > 0.0f ? a : -a;
}

void PushTowardGoal(SurfaceMotion& m, const Vec3& d, float gain) {
    const Vec3 dn = Unit(d);
    const float s = CrossZ(m.heading, dn);
    // The amount is 0 straight ahead, gain at a right angle and nearly twice gain close to behind.
    // The dead band on s stops the push where neither side is clearly nearer.
    const float amount = std::fabs(1.0f - Dot(m.heading, dn)) * gain;
    if (s < -0.001f) {
        m.Strafe(0, amount);
    } else if (s > 0.001f) {
        m.Strafe(1, amount);
    }
}

float FlatCosine(const Vec3& heading, const Vec3& d) {
    // A vertical vector flattens to zero, and the cosine is then 0.
    const Vec3 h = Unit(Vec3{heading.x, heading.y, 0.0f});
    const Vec3 f = Unit(Vec3{d.x, d.y, 0.0f});
    return Dot(h, f);
}

void MarkArrival(EngineObject* owner, bool inside, uint8_t& arrived) {
    if (!inside) {
        arrived = 0;
        return;
    }
    // The flag is tested before it is set, so staying inside posts nothing more until the owner
    // has left and returned.
    if (!arrived) Post(owner, 44);
    arrived = 1;
}

float SteeringRating(EngineObject* owner) {
    const PlayerObject* player = AsPlayer(owner);
    return player ? GetScaledRating(player->ratings, 3) : 0.0f;
}

float ArenaHeight(float x, float y) {
    return g_ArenaEllipsoid.SurfaceHeight(x, y);
}

}  // namespace motion
