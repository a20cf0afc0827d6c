/*
 * Moves one object over the playing surface or through the air, one tick at a time. Tick first
 * converts the stored speeds to the new tick length, then runs the agenda and the plan, whose
 * steps rely on those converted values. On the ground, key flags become thrust and side rate in
 * UpdateSteering, Steer adds these to the acceleration vector, and Land puts the moved point back
 * on the surface. Airborne objects use the fall steps and Bounce instead. Most moves end in
 * TakeSpeedAndHeading, so speed and heading follow from velocity, and the shared surfaceNormal
 * must be current before Land, Strafe, Steer or Bounce uses it.
 */
#include "scene/SurfaceMotion.h"

#include <algorithm>
#include <cmath>

#include "app/core/AppContext.h"
#include "app/core/Preferences.h"
#include "behaviours/base/AgendaItem.h"
#include "behaviours/base/GameBehaviorObject.h"
#include "geometry/CollisionShape.h"
#include "geometry/TransformObject.h"
#include "plans/base/PlanRuntime.h"
#include "scene/CameraObject.h"
#include "scene/EngineObject.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"

// The releaseTime field counts only while releaseTimeSet is true; UpdateSteering sets both when
// the hold-boost key goes up.
SteeringLatches g_SteeringLatches;

namespace {

constexpr float kGravityFactor = 32.0f;
constexpr float kHeadingSpeedThreshold = 0.001f;
constexpr float kPathSnapDistance = 50.0f;
// One quarter, which turns the sum of the four pullRing entries into their average.
constexpr float kPathRingWeight = 0.25f;
constexpr float kPathSpeedFactor = 1.232f;
constexpr float kKeyboardTurnAngle = 0.1f;
// The share that is kept, not the share lost: each decay leaves 15 percent of the value.
constexpr float kSteeringDecay = 0.15f;
constexpr int32_t kHoldBoostMs = 1001;
constexpr int kMainCamera = 9;
constexpr int16_t kTrackTrajectoryBehavior = 10;

const char* const kBadNormalInitOnSurface = "BAD SURFACE NORMAL - InitOnSurface B!";

float TickTime() {
    return MatchTickTime();
}

float TickTime2() {
    const Match* match = TheMatch();
    return match ? match->tickTime2 : 0.0f;
}

Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3 Scaled(const Vec3& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

// The surface normal at p; a shape without one there is fatal.
Vec3 NormalOrFatal(const CollisionShape* surface, const Vec3& p, const char* message) {
    const Vec3* n = surface ? surface->SurfaceNormal(p) : nullptr;
    if (!n) g_AppContext.ReportError("%s", message);
    return *n;
}

// A value whose magnitude exceeds the floor shrinks by the decay factor; a smaller one stops.
float Decayed(float v, float floor) {
    // With a floor of 0.005, 0.1 goes to 0.015, then 0.00225, then 0, so a released control dies
    // out in three calls.
    return std::fabs(v) > floor ? v * kSteeringDecay : 0.0f;
}

// The unit side vector heading × normal; false (and zero) when they are parallel or null.
bool SideVector(const Vec3& heading, const Vec3& normal, Vec3* side) {
    // Heading (1, 0, 0) on level ground with normal (0, 0, 1) gives (0, -1, 0). A negative side
    // rate therefore pushes toward +y, the way a positive turn angle rotates.
    CrossProduct(&heading, &normal, side);
    return NormalizeVector(side);
}

}  // namespace

// Takes the starting state from the definition. Limits are derived from the base values here and
// again by each Rescale, so a lasting change must be made to baseSpeed or baseAcceleration, not to
// speedLimit or accelerationPerTick.
void SurfaceMotion::Init(EngineObject* obj, ObjectDef& def) {
    owner = obj;
    position = previousPosition = Vec3{def.x, def.y, def.z};
    speed = 0.0f;
    Sceneman* scene = TheSceneman();
    surface = scene ? scene->GetEnvironmentSurface() : nullptr;
    friction = def.friction;
    restitution = def.elasticity;
    acceleration = 0.0f;
    baseSpeed = def.speed;
    baseAcceleration = def.acceleration;
    speedLimit = TickTime() * baseSpeed;
    accelerationPerTick = TickTime2() * baseAcceleration;
    steeringScale = 1.0f;
    gravityFactor = kGravityFactor;
    const Match* match = TheMatch();
    gravity = match ? match->tickScale : 0.0f;
    // The wrapped angle is written back into the caller's definition: -90 becomes 270.
    if (def.azimuth < 0.0f) def.azimuth += 360.0f;
    const float radians = def.azimuth * 0.0174532925f;
    // The y part is negated, so an azimuth of 90 degrees faces (0, -1, 0), while headingAngle
    // keeps the positive angle.
    heading = Vec3{std::cos(radians), -std::sin(radians), 0.0f};
    headingAngle = radians;
}

// Rescale must come first, because the agenda and the plan work with per-tick speeds. Control
// states 1 and 2 run the agenda through Process and state 3 through ProcessRemote; in other states
// the agenda waits, but the plan still ticks.
void SurfaceMotion::Tick() {
    Rescale();
    if (!owner) return;
    const int state = owner->GetControlState();
    if (agendaHead) {
        if (state == 1 || state == 2) {
            agendaHead->Process(0);
        } else if (state == 3) {
            agendaHead->ProcessRemote(0);
        }
    }
    if (PlanRuntime* plan = owner->GetPlanRuntime()) plan->Tick();
    if (owner->GetTypeCode() == 1) {
        if (PlayerObject* player = owner->AsPlayerObject()) player->UpdateCondition();
    }
}

void SurfaceMotion::Rescale() {
    const Match* match = TheMatch();
    if (!match) return;
    // The ratio of the new tick length to the previous one. After a rate of 20 per second, a tick
    // of 0.1 s gives 2, so a speed of 1 unit per tick becomes 2; accelerations use the squared
    // ratio, 4.
    const float r = match->tickTime * match->previousTickRate;
    const float r2 = match->tickTime2 * match->previousTickRateSquared;
    speed *= r;
    velocity = Scaled(velocity, r);
    acceleration *= r2;
    // Gravity and the two limits are computed afresh from their per-second bases, so they pick up
    // no rounding drift from tick to tick.
    gravity = match->tickTime2 * gravityFactor;
    speedLimit = match->tickTime * baseSpeed;
    accelerationPerTick = match->tickTime2 * baseAcceleration;
}

void SurfaceMotion::ResetSpeeds() {
    speed = 0.0f;
    acceleration = 0.0f;
    speedLimit = TickTime() * baseSpeed;
    accelerationPerTick = TickTime2() * baseAcceleration;
}

bool SurfaceMotion::TakeSpeedAndHeading() {
    speed = VectorLength(&velocity);
    // Speed is stored even when this returns false. The old heading then stays, since dividing by
    // a speed near zero would give a meaningless direction.
    if (!(speed > kHeadingSpeedThreshold)) return false;
    heading = Scaled(velocity, 1.0f / speed);
    return true;
}

void SurfaceMotion::InitOnSurface() {
    ResetSpeeds();
    position.z = previousPosition.z = surface ? surface->SurfaceHeight(position.x, position.y) : position.z;
    surfaceNormal = NormalOrFatal(surface, position, kBadNormalInitOnSurface);
    // World x lifted into the tangent plane: the height at (1, 0) of the plane through the origin.
    const float hz = surfaceNormal.z == 0.0f ? 0.0f : -surfaceNormal.x / surfaceNormal.z;
    // A normal of (-0.6, 0, 0.8) gives hz = 0.75, so the travel direction is (1, 0, 0.75) and the
    // normalised heading (0.8, 0, 0.6). The travel direction itself keeps its longer length.
    travelDirection = Vec3{1.0f, 0.0f, hz};
    heading = travelDirection;
    if (!NormalizeVector(&heading)) g_AppContext.ReportError("Normalizing error: InitOnSurface routine!");
    // ResetSpeeds has just zeroed speed, so the object starts at rest with only its heading set.
    velocity = Scaled(heading, speed);
    accelerationVector = Vec3{};
    thrust = sideRate = reservedRate = 0.0f;
    headingAngle = 0.0f;
}

// Puts the object at the point, writes the surface height back into the caller's z, tilts the
// orientation to the surface normal and then turns it by headingAngle.
void SurfaceMotion::SetFlat(Vec3& point) {
    if (surface) point.z = surface->SurfaceHeight(point.x, point.y);
    position = point;
    TransformObject* orientation = owner ? owner->GetOrientation() : nullptr;
    if (orientation) orientation->Reset();  // the identity, translation included
    if (owner) owner->UpdateTransformAtLod();
    const Vec3 n = NormalOrFatal(surface, point, "BAD SURFACE NORMAL - SetFlat!");
    surfaceNormal = n;
    const bool nearX =
        std::fabs(n.x - 1.0f) <= 0.001f && std::fabs(n.y) <= 0.001f && std::fabs(n.z) <= 0.001f;
    // The cross product of the x axis with a normal that nearly equals it would vanish, so y is
    // mixed in for that case.
    const Vec3 reference{1.0f, nearX ? 1.0f : 0.0f, 0.0f};
    Vec3 y;
    CrossProduct(&reference, &n, &y);
    NormalizeVector(&y);
    // Before normalising, y.y is minus the normal's z. A normal without a z part therefore skips
    // the tilt and leaves the identity. Level ground gives y = (0, -1, 0) and x = (-1, 0, 0).
    if (orientation && y.y != 0.0f) {
        Vec3 x;
        CrossProduct(&y, &n, &x);
        NormalizeVector(&x);
        float* m = orientation->GetMatrix();
        const Vec3* columns[3] = {&x, &y, &n};
        for (int c = 0; c < 3; ++c) {
            // The matrix is stored by rows of four, so each axis fills a column; elements 3, 7 and
            // 11 hold the translation and are not touched.
            m[0 * 4 + c] = columns[c]->x;
            m[1 * 4 + c] = columns[c]->y;
            m[2 * 4 + c] = columns[c]->z;
        }
        orientation->MarkChanged();
    }
    // The position already equals the point here, so the jump to the new place does not show up as
    // movement between previous and current position.
    previousPosition = position;
    position = point;
    if (surface) position.z = surface->SurfaceHeight(point.x, point.y);
    if (orientation) {
        // RotateZ works from these two fields, so they must be set before the call.
        orientation->cosZ = std::cos(headingAngle);
        orientation->sinZ = std::sin(headingAngle);
        orientation->RotateZ();
    }
    if (owner) owner->UpdateTransformAtLod();
}

void SurfaceMotion::ResetVelocity() {
    ResetSpeeds();
    // The main camera loses its speeds but keeps its heading, velocity and steering state.
    if (owner && owner->GetId() == kMainCamera) return;
    heading = Vec3{0.0f, 1.0f, 0.0f};
    velocity = accelerationVector = Vec3{};
    thrust = sideRate = reservedRate = 0.0f;
}

void SurfaceMotion::LaunchDiagonal() {
    ResetSpeeds();
    heading = Vec3{0.707f, 0.0f, 0.707f};
    velocity = Scaled(heading, speed);
    accelerationVector = Vec3{};
    thrust = sideRate = reservedRate = 0.0f;
    headingAngle = 0.0f;
}

// Advances by the velocity, then drops the moved point onto the surface along the normal of the
// old position. If the line misses, the position stays put. The normal is refreshed only
// afterwards, because the projection needs the old one, and the forces gathered for this tick are
// cleared.
void SurfaceMotion::Land() {
    previousPosition = position;
    const Vec3 moved = Add(previousPosition, velocity);
    Vec3 hit;
    if (surface && surface->IntersectLine(surfaceNormal, moved, &hit) == 1) position = hit;
    surfaceNormal = NormalOrFatal(surface, position, kBadNormalInitOnSurface);
    TakeSpeedAndHeading();
    travelDirection = heading;
    accelerationVector = Vec3{};
    sideForce = Vec3{};
}

void SurfaceMotion::RefreshNormal() {
    surfaceNormal = NormalOrFatal(surface, position, kBadNormalInitOnSurface);
}

bool SurfaceMotion::FallStep() {
    previousPosition = position;
    position = Add(position, velocity);
    // Half of gravity enters the position before the velocity loses all of it, as constant
    // acceleration demands. With an upward velocity of 1 and gravity 0.5 the object rises 0.75 and
    // leaves with 0.5.
    position.z -= gravity * 0.5f;
    // A gravity that has been turned down to almost nothing goes back to the usual factor, in time
    // for this step's velocity change.
    if (gravity < 0.01f) {
        gravityFactor = kGravityFactor;
        gravity = kGravityFactor * TickTime2();
    }
    velocity.z -= gravity;
    return TakeSpeedAndHeading();
}

// Takes the fraction f of a tick's fall. The velocity stays in units per full tick, and f = 1
// moves just as FallStep does, but weak gravity is not restored here.
bool SurfaceMotion::FallStepScaled(float f) {
    previousPosition = position;
    position.x += velocity.x * f;
    position.y += velocity.y * f;
    position.z += velocity.z * f - gravity * 0.5f * f;
    velocity.z -= gravity * f;
    return TakeSpeedAndHeading();
}

bool SurfaceMotion::Bounce() {
    // With frictions 0.1 and 0.2, restitutions 0.5 and 0.8 and a level surface, velocity (1, 0,
    // -2) becomes (0.7, 0, 0.8). Without a surface the bounce is 0 and the normal part disappears.
    const float keep = 1.0f - friction - (surface ? surface->GetFriction() : 0.0f);
    const float bounce = (surface ? surface->GetRestitution() : 0.0f) * restitution;
    const Vec3& n = surfaceNormal;
    const float vn = DotProduct(&velocity, &n);
    // The tangential part loses both frictions; the normal part turns round, scaled by both restitutions.
    const Vec3 normalPart = Scaled(n, vn);
    Vec3 tangential;
    SubtractVectors(&velocity, &normalPart, &tangential);
    const Vec3 kept = Scaled(tangential, keep);
    const Vec3 reflected = Scaled(normalPart, bounce);
    SubtractVectors(&kept, &reflected, &velocity);
    return TakeSpeedAndHeading();
}

// Pulls the object toward followTarget like a spring: the pull grows with distance and is averaged
// over four ticks, which softens sudden changes of target. The heading is smoothed in the same way
// over the recent velocities.
void SurfaceMotion::FollowPath() {
    Vec3 d;
    SubtractVectors(&followTarget, &position, &d);
    const float dist = VectorLength(&d);
    NormalizedCopy(&d, &followDirection);
    // Only the position jumps; the pull below still uses the direction and distance measured
    // before it.
    if (dist > kPathSnapDistance) position = followTarget;
    const float tickTime2 = TickTime2();
    accelerationPerTick = g_TuningV2[0] * tickTime2;
    const int ring = ringIndex & 3;
    pullRing[ring] = Scaled(followDirection, accelerationPerTick * dist);
    Vec3 pull;
    for (const Vec3& p : pullRing) pull = Add(pull, p);
    accelerationVector = Scaled(pull, kPathRingWeight);
    // A glide of 10 units per second in a tick of 0.05 s gives a limit of 0.616 units per tick.
    speedLimit = VectorLength(&glideVelocity) * TickTime() * kPathSpeedFactor;
    velocity = Add(velocity, accelerationVector);
    Land();
    // Land has just updated speed and velocity. A halted object stores nothing, so its last real
    // velocities go on holding the heading.
    if (speed > kHeadingSpeedThreshold) velocityRing[ring] = velocity;
    // Starting from the y axis gives a valid heading while the ring is still empty.
    Vec3 sum{0.0f, 1.0f, 0.0f};
    for (const Vec3& v : velocityRing) sum = Add(sum, v);
    // A sum that cannot be normalised leaves the heading as it was.
    if (NormalizeVector(&sum)) heading = sum;
    ringIndex = (ring + 1) % 4;
}

// Side 0 pushes along heading × normal, any other side against it. Pushes add up in sideForce
// until Land clears it; without a side vector the push is zero and the result false.
bool SurfaceMotion::Strafe(int side, float amount) {
    Vec3 s;
    const bool ok = SideVector(heading, surfaceNormal, &s);
    const Vec3 push = Scaled(s, amount);
    if (side == 0) {
        sideForce = Add(sideForce, push);
    } else {
        SubtractVectors(&sideForce, &push, &sideForce);
    }
    return ok;
}

void SurfaceMotion::Steer() {
    Vec3 s;
    SideVector(heading, surfaceNormal, &s);
    const Vec3 side = Scaled(s, sideRate);
    // Above a scale of 1 the heading enters at full weight in place of thrust. A scale of 2 with
    // side rate 0.1 adds 2 × (heading + 0.1 × side).
    if (steeringScale > 1.000001f) {
        accelerationVector = Add(accelerationVector, Scaled(Add(heading, side), steeringScale));
    } else {
        accelerationVector = Add(accelerationVector, Add(Scaled(heading, thrust), side));
    }
}

// Turns the tick's key flags into thrust and sideRate, which Steer later applies. The boost runs
// before the test for no keys, because it must outlast the key.
void SurfaceMotion::UpdateSteering() {
    SteeringLatches& latch = g_SteeringLatches;
    const uint16_t f = controlFlags;
    float balance = 0.0f;
    if (const PlayerObject* player = owner ? owner->AsPlayerObject() : nullptr)
        balance = GetScaledRating(player->ratings, 3);
    const float a = accelerationPerTick;
    // Each unit of balance adds 0.14 to a base of 0.5, so a better rating steers faster; cap and
    // brake grow in the same way.
    const float step = (balance * 0.14f + 0.5f) * a * g_PhysicsTuning[0];
    const float cap = (balance * 0.06f + 0.2f) * a * g_PhysicsTuning[1];
    const float brake = (balance * 0.12f + 0.4f) * speed * TickTime2();

    // Hold-boost keeps pushing for a while after the key is let go.
    const Match* match = TheMatch();
    const int32_t now = match ? match->GetMatchTimeMs() : 0;
    if (f & kControlHoldBoost) {
        thrust += step;
        latch.holdBoostHeld = true;
    } else if (latch.holdBoostHeld) {
        latch.releaseTime = now;
        latch.releaseTimeSet = true;
        latch.holdBoostHeld = false;
    }
    if (latch.releaseTimeSet) {
        thrust += step;
        // The subtraction is done in 64 bits so that it cannot overflow.
        if (int64_t{now} - latch.releaseTime >= kHoldBoostMs) latch.releaseTimeSet = false;
    }

    if (f == 0) {
        // The first tick without keys clears both rates at once; later ones let what is left
        // decay.
        if (previousControlFlags != 0) {
            sideRate = 0.0f;
            previousControlFlags = 0;
            thrust = 0.0f;
        } else {
            thrust = Decayed(thrust, 0.005f);
            sideRate = Decayed(sideRate, 0.005f);
        }
        return;
    }
    if (!(f & (kControlForward | kControlTurnModifier | kControlHoldBoost))) thrust = Decayed(thrust, 0.01f);
    if (!(f & (kControlTurnPositive | kControlTurnNegative))) sideRate = Decayed(sideRate, 0.01f);

    if (f & 0x0F) {
        if ((f & 0x0F) == kControlForward) {
            // Forward alone steers the heading back toward the travel direction.
            const Vec3& t = travelDirection;
            const Vec3& h = heading;
            // Positive when the travel direction lies counter-clockwise of the heading. Heading
            // (1, 0) and travel (0, 1) give c = 1 and k = 1, so sideRate falls by a full step and
            // pushes toward +y. The correction fades as the two line up.
            const float c = t.y * h.x - h.y * t.x;
            const float k = std::fabs(1.0f - DotProduct(&t, &h));
            if (c < -0.001f) {
                sideRate += k * step;
            } else if (c > 0.0001f) {
                sideRate -= k * step;
            }
        }
        if (f & kControlForward) thrust += step;
        const float q = g_TuningV2[1] * speed * 0.072f;
        latch.turnModifier = (f & kControlTurnModifier) != 0;
        if (f & kControlTurnPositive) {
            // The modifier sets four times the plain rate outright, while a plain turn only makes
            // sure of at least q. The brake term then adds to the turn, up to a fifth of the
            // speed.
            sideRate = (f & kControlTurnModifier) ? -4.0f * q : std::min(sideRate, -q);
            latch.turnModifier = false;
            sideRate = std::max(sideRate - brake, -0.2f * speed);
        }
        // This runs after the positive turn, so with both keys held the negative one wins, without
        // the modifier because the latch has been cleared.
        if (f & kControlTurnNegative) {
            sideRate = latch.turnModifier ? 4.0f * q : std::max(sideRate, q);
            latch.turnModifier = false;
            sideRate = std::min(sideRate + brake, 0.2f * speed);
        }
    }
    if (thrust != 0.0f && std::fabs(thrust) >= cap) thrust = std::copysign(cap, thrust);
}

// Turns orientation and heading by a fixed 0.1 radian per call, whatever the tick length. Only x
// and y of the heading rotate, so its slope stays; with both turn flags set the positive one wins.
void SurfaceMotion::ApplyTurn() {
    if (!(controlFlags & (kControlTurnPositive | kControlTurnNegative))) return;
    const float theta = (controlFlags & kControlTurnPositive) ? kKeyboardTurnAngle : -kKeyboardTurnAngle;
    const float c = std::cos(theta), s = std::sin(theta);
    TransformObject* orientation = owner ? owner->GetOrientation() : nullptr;
    if (orientation) {
        orientation->cosZ = c;
        orientation->sinZ = s;
        orientation->RotateZ();
    }
    const float hx = heading.x, hy = heading.y;
    heading.x = hx * c - hy * s;
    heading.y = hy * c + hx * s;

    // The main camera swings round behind the turning dromer unless it follows a trajectory.
    Sceneman* scene = TheSceneman();
    EngineObject* cameraObject = scene ? scene->GetObject(kMainCamera) : nullptr;
    CameraObject* camera = cameraObject ? cameraObject->AsCameraObject() : nullptr;
    if (!camera || !orientation || !camera->GetMotion()) return;
    const PlanRuntime* plan = camera->GetPlanRuntime();
    if (plan && plan->currentBehavior && plan->currentBehavior->type == kTrackTrajectoryBehavior) return;
    // This 9 is a model component of the dromer, not the camera's object id.
    const TransformObject* head = owner->ComponentWorldTransform(9);
    if (!head) return;  // an object without model components has no head to look over
    const float* w = head->GetMatrix();
    const float* m = orientation->GetMatrix();
    const float d = camera->trackDistance;
    // Column 1 of the already turned orientation is its y axis, and the camera sits d behind the
    // head along it. A head at (0, 0, 5), d = 10 and axis (0, 1, 0) put it at (0, -10, 5).
    camera->GetMotion()->position = Vec3{w[3] - d * m[1], w[7] - d * m[5], w[11] - d * m[9]};
}

void SurfaceMotion::CommitRootOffset() {
    if (!owner) return;
    const TransformObject* world = nullptr;
    TransformObject* local = owner->PrepareRootComponent(&world);
    if (!local || !world) return;  // no model components: no root motion to commit
    CommitOffset(position, *local, *world);
    const PlayerObject* player = owner->GetId() < 6 ? owner->AsPlayerObject() : nullptr;
    // A nonzero state value here leaves the object at the height the animation gave it instead of
    // pulling it back to the surface.
    if (player && player->stateValues[4] != 0) return;
    Vec3 hit;
    if (surface && surface->IntersectLine(surfaceNormal, position, &hit) == 1) position = hit;
}

void SurfaceMotion::CommitOffset(Vec3& position, TransformObject& rootLocal,
                                 const TransformObject& rootWorld) {
    const float* l = rootLocal.GetMatrix();
    // Copied out first, because SetTranslation below overwrites the matrix they come from.
    const double tx = l[3], ty = l[7], tz = l[11];
    const float* m = rootWorld.GetMatrix();
    position.x = static_cast<float>(position.x + (m[0] * tx + m[2] * tz));
    position.y = static_cast<float>(position.y + (m[4] * tx + m[6] * tz));
    position.z = static_cast<float>(position.z + (m[8] * tx + m[10] * tz));
    // Clearing x and z keeps the same offset from being committed twice. With an identity world, a
    // local offset (2, 1, 3) moves the position by (2, 0, 3) and leaves (0, 1, 0) behind.
    rootLocal.SetTranslation(0.0f, static_cast<float>(ty), 0.0f);
}
