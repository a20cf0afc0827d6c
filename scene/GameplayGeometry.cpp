/*
 * Does the gameplay maths of contacts, launches and held keys. For obstacles,
 * ComputeObstacleDirection picks a rule by object id and, for box shapes, finds the normal in the
 * object's own space before turning it back to the world. For bodies, FindCheckTarget predicts
 * where two paths cross and leaves its findings in globals, while CollideWith changes this
 * object's velocity and posts animations from g_CheckAnimTable. The functions that use the scene
 * or the match also work when it is absent.
 */
#include "scene/GameplayGeometry.h"

#include <algorithm>
#include <cmath>

#include "geometry/MathUtil.h"
#include "scene/EngineObject.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

// Written with g_CheckDirection just before FindCheckTarget returns a target; after a null result
// both hold older values.
int16_t g_CheckStrength = 0;
int16_t g_CheckDirection = 0;
int16_t g_CheckAnimTable[kCheckAnimRows * kCheckAnimColumns] = {};
HeldKeyRepeat g_HeldKeyRepeat;

namespace {

// The limbo-pole and laser-hurdle frame: bar thickness, height and width.
constexpr float kGateThickness = 3.0f;
constexpr float kGateHeight = 10.0f;
constexpr float kGateWidth = 9.0f;
constexpr float kPostCentre = (kGateWidth - kGateThickness) / 2.0f;

constexpr ObstacleBox kHurdleBox{0, {-4.0f, 0.0f, -1.0f}, {4.0f, 5.0f, 1.0f}};
constexpr ObstacleBox kGateBarBox{
    0, {-kGateWidth / 2, 0.0f, -kGateThickness / 2}, {kGateWidth / 2, kGateHeight, kGateThickness / 2}};
constexpr ObstacleBox kGateRightPostBox{0,
                                        {kPostCentre - kGateThickness / 2, 0.0f, -kGateThickness / 2},
                                        {kPostCentre + kGateThickness / 2, kGateHeight, kGateThickness / 2}};
constexpr ObstacleBox kGateLeftPostBox{0,
                                       {-kPostCentre - kGateThickness / 2, 0.0f, -kGateThickness / 2},
                                       {-kPostCentre + kGateThickness / 2, kGateHeight, kGateThickness / 2}};

constexpr int32_t kDromerOrder[4] = {0, 2, 1, 3};

constexpr int kKeyboardDevice = 86;
constexpr int kMsgLaunched = 2;
constexpr int kMsgLaunchedBoosted = 8;
constexpr int kMsgHit = 17;
constexpr int kMsgDropped = 22;
constexpr int kMsgCheckAnimation = 28;
constexpr int kMsgTurnKey = 64;
constexpr int kMsgForwardKey = 67;
constexpr int kMsgKeyboardForward = 72;

bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}

// Whether the gate region of one post holds the point: x on the post's side
// of the frame, out to ten bar thicknesses.
bool InPostRegion(const Vec3& p, float xFrom, float xTo) {
    return p.x >= xFrom && p.x <= xTo && p.y >= 0.0f && p.y <= kGateHeight && p.z >= -5.0f * kGateThickness &&
           p.z <= 5.0f * kGateThickness;
}

// The object's placement reset, with the launcher's rotation: shared by the launch and the drop.
void TakeRotationOf(EngineObject& object, EngineObject& from) {
    TransformObject& o = *object.GetOrientation();
    o.Reset();
    o.SetTranslation(0.0f, 0.0f, 0.0f);
    object.UpdateTransformAtLod();
    const TransformObject& source = *from.GetOrientation();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) o.matrix[r * 4 + c] = source.matrix[r * 4 + c];
    }
    o.identity = source.identity;
    o.NoteWritten();
}

float MaxSpeed(EngineObject& object) {
    return object.GetMotion()->speedLimit;
}

}  // namespace

// Goes by x and z alone. With kHurdleBox, (2, 0, 3) lies within the x span and gives (0, 0, 1),
// while (6, 0, 0.5) gives (1, 0, 0). Past a corner, as at (6, 0, 3), the direction is taken from
// the local origin, not from the box's centre.
Vec3 BoxSideNormal(const ObstacleBox& box, const Vec3& point) {
    if (point.x >= box.min.x && point.x <= box.max.x)
        return {0.0f, 0.0f, point.z >= box.max.z ? 1.0f : -1.0f};
    if (point.z >= box.min.z && point.z <= box.max.z)
        return {point.x >= box.max.x ? 1.0f : -1.0f, 0.0f, 0.0f};
    Vec3 n{point.x, 0.0f, point.z};
    NormalizeVector(&n);
    return n;
}

void ToObjectLocal(Vec3& out, EngineObject& object, const Vec3& point) {
    const TransformObject& world = object.GetWorldTransform();
    const float* m = world.GetMatrix();
    const Vec3 d{point.x - m[3], point.y - m[7], point.z - m[11]};
    world.InverseRotateVector(&d, &out);
}

void GateFrameNormal(Vec3& out, const Vec3& localPoint) {
    const float reach = 10.0f * kGateThickness;
    const ObstacleBox* box = &kGateBarBox;
    // x 0 goes to the right post, tested first. At (0.5, 5, 0) that post's inner face gives (-1,
    // 0, 0), where the bar box would give (0, 0, -1).
    if (InPostRegion(localPoint, 0.0f, reach)) {
        box = &kGateRightPostBox;
    } else if (InPostRegion(localPoint, -reach, 0.0f)) {
        box = &kGateLeftPostBox;
    }
    out = BoxSideNormal(*box, localPoint);
}

void ComputeObstacleDirection(Vec3& out, EngineObject& obstacle, const Vec3& point) {
    const int id = obstacle.GetId();
    Vec3 result;
    if (InRange(id, 27, 39) || InRange(id, 52, 55) || InRange(id, 72, 85)) {
        const std::array<float, 3> pos = obstacle.GetWorldPosition();
        result = {point.x - pos[0], point.y - pos[1], 0.0f};
        NormalizeVector(&result);
    } else if (InRange(id, 40, 51) || InRange(id, 66, 71)) {
        Vec3 local, normal;
        ToObjectLocal(local, obstacle, point);
        if (id <= 51) {
            GateFrameNormal(normal, local);
        } else {
            normal = BoxSideNormal(kHurdleBox, local);
        }
        obstacle.GetWorldTransform().RotateVector(&normal, &result);
    }
    out = result;
}

void LaunchObjectFrom(EngineObject& launcher, EngineObject& object, bool boosted) {
    object.GetMotion()->position = launcher.GetMotion()->position;
    TakeRotationOf(object, launcher);
    Vec3 v = launcher.GetMotion()->velocity;
    if (boosted) ScaleVector(&v, 1.2f);
    // A falling launcher still launches upwards: with boost, z -2 becomes -2.4 and then 2.4.
    if (v.z < 0.0f) v.z = -v.z;
    object.SetVelocity(v);
    object.GetMotion()->headingAngle = 0.0f;
    object.PostMessageSimple(boosted ? kMsgLaunchedBoosted : kMsgLaunched, 0);
}

void EngineObject::DropBeside(EngineObject& carrier, EngineObject& object, bool rightSide) {
    const Vec3 up{0.0f, 0.0f, 1.0f};
    const Vec3& h = carrier.GetMotion()->heading;
    Vec3 side;
    if (rightSide) {
        // Heading (0, 1, 0) gives the side (1, 0, 0), so the object lands 6 units along x. The
        // product is not normalized: a tilted heading shortens the distance.
        CrossProduct(&h, &up, &side);
    } else {
        CrossProduct(&up, &h, &side);
    }
    const Vec3& from = carrier.GetMotion()->position;
    object.GetMotion()->position = {from.x + 6.0f * side.x, from.y + 6.0f * side.y, from.z + 6.0f * side.z};
    TakeRotationOf(object, carrier);
    object.SetVelocity(carrier.GetMotion()->velocity);
    object.GetMotion()->headingAngle = 0.0f;
    object.PostMessageSimple(kMsgDropped, 0);
}

void EngineObject::CollideWith(EngineObject& other, float a, float b, float c, int special, int forced,
                               int dirThis, int dirOther, float scale) {
    // The directions index the check table: anything outside 0..7 is no contact.
    if (dirThis < 0 || dirThis > 7 || dirOther < 0 || dirOther > 7) return;
    Sceneman* scene = TheSceneman();

    Vec3 n;
    SubtractVectors(&motion->position, &other.motion->position, &n);
    NormalizeVector(&n);
    const Vec3& h = motion->heading;
    const float k = -DotProduct(&h, &n);
    // Removes the part of the heading along the line between the bodies, leaving a slide past the
    // other. Heading (1, 0, 0) and n (0.6, 0.8, 0) give k -0.6 and v (0.64, -0.48, 0), times
    // scale.
    Vec3 v{(h.x + k * n.x) * scale, (h.y + k * n.y) * scale, (h.z + k * n.z) * scale};
    const bool keyboardDromer = scene && scene->humanDromer == this;
    // The human's dromer keeps its velocity when scale is under 0.05 and the new velocity would be
    // shorter than 0.15.
    if (!(keyboardDromer && scale < 0.05f) || VectorLength(&v) >= 0.15f) SetVelocity(v);

    float strength;
    bool hit;
    // In the first case the hit is judged on s, before scale is applied, so a hit may still be too
    // weak for an animation below. In the second, c at 7 times the other's limit and a at 0.5 give
    // strength 1.25, a hit.
    if (b > c) {
        const float s = b / (MaxSpeed(*this) * 7.0f) * (1.0f - a) * 2.5f;
        strength = s * scale / MaxSpeed(*this) * 0.7f;
        hit = s > 0.7f;
    } else {
        strength = c / (MaxSpeed(other) * 7.0f) * (1.0f - a) * 2.5f;
        hit = strength > 0.7f;
    }
    if (hit) {
        PostMessageSimple(kMsgHit, 0);
        other.PostMessageSimple(kMsgHit, 0);
    }
    const Match* match = TheMatch();
    // With no match, no tick time or a zero c the contact ends here, after the velocity and hit
    // messages but before any animation.
    if (c * (match ? match->tickTime : 0.0f) == 0.0f) return;

    if (dirThis == 7) dirThis = 0;
    if (dirOther == 7) dirOther = 0;
    if (!special || forced) {
        const float r = strength > 4.0f ? 4.0f : strength;
        // The negated test also stops a NaN, which must not become a table index. Strength 2.6
        // with dirThis 3 reads row 2, column 3; from 4 up it is row 4.
        if (!(r > 0.7f)) return;
        const int16_t anim = g_CheckAnimTable[TruncateToInt(r) * kCheckAnimColumns + dirThis];
        PostMessageSimple(kMsgCheckAnimation, anim);
        PostMessageSimple(kMsgHit, anim);
    } else {
        const int lastRow = (kCheckAnimRows - 1) * kCheckAnimColumns;
        PostMessageSimple(kMsgCheckAnimation, g_CheckAnimTable[lastRow + dirThis]);
        PostMessageSimple(kMsgHit, g_CheckAnimTable[lastRow + dirOther]);
    }
    AnnounceContact(&other);
}

EngineObject* EngineObject::FindCheckTarget(float& distance) {
    Sceneman* scene = TheSceneman();
    if (!scene) return nullptr;
    const float* me = GetPosition();
    float dx = 0.0f, dy = 0.0f;
    // Leaves dx and dy of the last candidate behind; the distance at the end relies on the chosen
    // target being the last one tested.
    auto inReach = [&](EngineObject* candidate) {
        if (!candidate) return false;
        const float* p = candidate->GetPosition();
        dy = std::fabs(p[1] - me[1]);
        dx = std::fabs(p[0] - me[0]);
        return dy <= 30.0f && dx + dy <= 30.0f;
    };
    // Only the two dromers of other parity are tried: for id 0, first 1 and then 3. A first one in
    // reach but not ahead ends the search without a look at the second.
    EngineObject* target = scene->GetObject((id + 1) % 4);
    if (inReach(target)) {
        if (DistanceIfAheadDefault(target) == 0.0f) return nullptr;
    } else {
        target = scene->GetObject((id + 3) % 4);
        if (!inReach(target) || DistanceIfAheadDefault(target) == 0.0f) return nullptr;
    }

    const float* tp = target->GetPosition();
    const Vec3& h = motion->heading;
    const Vec3& th = target->motion->heading;
    const Vec3& v = motion->velocity;
    const Vec3& tv = target->motion->velocity;
    // Parallel or axis-aligned headings and still dromers have no crossing to time.
    if (h.x == 0.0f || th.x == 0.0f || tv.y == 0.0f || v.y == 0.0f) return nullptr;
    // Each path is a line y = s * x + b, and dividing by the y speed gives the ticks to the
    // crossing. From (0, 0) with velocity (1, 1) and from (10, 0) with (-1, 1), yCross is 5 and
    // both need 5 ticks, so lead is 0.
    const float s1 = h.y / h.x, s2 = th.y / th.x;
    if (s1 == s2) return nullptr;
    const float b1 = me[1] - s1 * me[0], b2 = tp[1] - s2 * tp[0];
    const float yCross = (b2 - b1) / (s1 - s2) * s1 + b1;
    const float targetTicks = (yCross - tp[1]) / tv.y;
    const float sinA = h.x * th.y - th.x * h.y;
    const float f = std::fabs(sinA);
    if (targetTicks * f < -4.0f) return nullptr;
    float lead = ((yCross - me[1]) / v.y - targetTicks) * f;
    if (!(std::fabs(lead) <= 18.0f)) return nullptr;
    // The sign of sinA tells from which side the target crosses, and mirrors lead to match. Lead 0
    // becomes 9 and direction 3, the middle; lead 6 gives direction 5 or 1.
    lead = sinA < 0.0f ? lead + 9.0f : 9.0f - lead;
    g_CheckDirection = static_cast<int16_t>(std::clamp(TruncateToInt(lead / 3.0f), 0, 6));
    // Opposed velocities give more strength: a dot product of -9 ends at 4 after the clamp, 0 at 3
    // and 11 at 0.
    const float closing = (v.x * tv.x + v.y * tv.y + 9.0f) / 4.0f;
    g_CheckStrength = static_cast<int16_t>(std::clamp(5 - TruncateToInt(closing), 0, 4));
    distance = std::sqrt(dx * dx + dy * dy);
    return target;
}

void EngineObject::TranslateHeldKeys(uint32_t keyFlags) {
    HeldKeyRepeat& r = g_HeldKeyRepeat;
    if (motion->friction >= 1.0f) motion->ApplyTurn();
    motion->UpdateSteering();
    Sceneman* scene = TheSceneman();

    // Forward wins over the other keys. action counts calls from 0 to 7, so a held key posts on
    // the first call and then once every eight.
    if (keyFlags & 0x01) {
        if (r.action == 0) {
            PostMessageSimple(kMsgForwardKey, 0);
            r.action = 1;
            if (EngineObject* keyboard = scene ? scene->GetObject(kKeyboardDevice) : nullptr)
                keyboard->PostMessageSimple(kMsgKeyboardForward, 0);
        } else {
            r.action = (r.action + 1) % 8;
            r.direction = 0;
        }
        return;
    }
    // With no key down, a turn message of 0 follows after at least 101 ms. direction must then
    // count from 1 back to 0 before another can.
    if ((keyFlags & 0x0F) == 0 && r.direction == 0 && motion->steeringScale <= 1.0001f) {
        const Match* match = TheMatch();
        const int32_t now = match ? match->GetCurrentMatchTime() : 0;
        if (!r.idleTimerSet) {
            r.idleTimerSet = true;
            r.idleSinceMs = now;
            return;
        }
        // The timer is kept while keys are held, so a release may be followed at once.
        if (now - r.idleSinceMs < 101) return;
        r.idleTimerSet = false;
        r.action = 0;
        r.direction = 1;
        PostMessageSimple(kMsgTurnKey, 0);
        return;
    }
    const bool stop = keyFlags & 0x02, left = keyFlags & 0x04, right = keyFlags & 0x08;
    if (r.direction == 0 && (left || right)) {
        // Left alone is 1 and right 2; with stop held they become 3 and 4. Left wins when both are
        // down.
        const int value = left ? (stop ? 3 : 1) : (stop ? 4 : 2);
        PostMessageSimple(kMsgTurnKey, value);
        r.direction = 1;
        r.action = 0;
    } else {
        r.direction = (r.direction + 1) % 8;
        r.action = 0;
    }
}

const int32_t* RescaleDromerParts(const int* partIndices, int count, float sx, float sy, float sz) {
    Sceneman* scene = TheSceneman();
    for (int32_t dromerId : kDromerOrder) {
        EngineObject* dromer = scene ? scene->GetObject(dromerId) : nullptr;
        if (!dromer) continue;
        dromer->ForgetPlannedWalk();
        for (int k = 0; k < count; ++k) {
            ModComp* c = dromer->GetComponent(partIndices[k]);
            if (!c || (c->GetFlags() & kModCompNoGeometry)) continue;
            const Vec3 s = c->world.scale;
            // Multiplies the scale already there, so calls add up: 2 twice gives 4. The local
            // translation below is scaled too, which keeps the part's offset in proportion.
            c->world.scale = {sx * s.x, sy * s.y, sz * s.z};
            c->rescaled = 1;
            c->world.ApplyScale();
            const Vec3 t = c->local.translation;
            c->local.SetTranslation(sx * t.x, sy * t.y, sz * t.z);
        }
    }
    return kDromerOrder;
}

void SetFixedPlans(bool flag) {
    if (g_FixedPlans == flag) return;
    // Stored before the loop so that RebindPlan runs with the new value, and kept even when there
    // is no scene.
    g_FixedPlans = flag;
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        if (EngineObject* object = scene->GetActive(i)) object->RebindPlan();
    }
}
