// What kind of contact two collision objects made: boxes and cylinders of the
// struck object A, in A's own frame, swept against B's over the tick's moves.
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "behaviours/base/GameBehaviorObject.h"
#include "geometry/SweptOverlap.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanFamilies.h"
#include "scene/BoundBubble.h"
#include "scene/GameplayGeometry.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"

namespace {

using namespace plan;

constexpr int16_t kFlyBehavior = 3;
constexpr std::array<int16_t, 3> kTripleBubbles = {27, 20, 24};

// B as seen from A: its place and both moves of this tick in A's frame.
struct Contact {
    EngineObject* a = nullptr;
    EngineObject* b = nullptr;
    Vec3 r;
    Vec3 moveA;
    Vec3 moveB;
    float radiusB = 0.0f;
};

Vec3 MoveOf(EngineObject& object) {
    const SurfaceMotion& m = *object.GetMotion();
    Vec3 d;
    SubtractVectors(&m.position, &m.previousPosition, &d);
    return d;
}

Contact Frame(EngineObject& a, EngineObject& b, float radiusB) {
    Contact c;
    c.a = &a;
    c.b = &b;
    c.radiusB = radiusB;
    const std::array<float, 3> w = b.GetWorldPosition();
    ToObjectLocal(c.r, a, Vec3{w[0], w[1], w[2]});
    const TransformObject& frame = a.GetWorldTransform();
    const Vec3 moveA = MoveOf(a), moveB = MoveOf(b);
    frame.InverseRotateVector(&moveA, &c.moveA);
    frame.InverseRotateVector(&moveB, &c.moveB);
    return c;
}

// Both collision objects are looked up first; a missing one is fatal.
std::optional<Contact> CollisionContact(const PlanCall& call) {
    BoundBubble* a = CollisionObject(call.BubbleA());
    BoundBubble* b = CollisionObject(call.BubbleB());
    if (!a || !b || !a->owner || !b->owner) return std::nullopt;
    return Frame(*a->owner, *b->owner, b->radius);
}

// The owner of bubble B alone.
EngineObject* BubbleBOwner(const PlanCall& call) {
    BoundBubble* b = CollisionObject(call.BubbleB());
    return b ? b->owner : nullptr;
}

BoundsRecord Box(float x0, float x1, float y0, float y1, float z0, float z1) {
    BoundsRecord box;
    box.valid = 1;
    box.min[0] = x0;
    box.min[1] = y0;
    box.min[2] = z0;
    box.max[0] = x1;
    box.max[1] = y1;
    box.max[2] = z1;
    return box;
}

// The local bounds of A's root model component; none without a model.
std::optional<BoundsRecord> ModelBox(EngineObject& a) {
    ModComp* root = a.GetComponent(0);
    if (!root) return std::nullopt;
    const ModCompBounds b = root->GetBounds();
    return Box(b.min.x, b.max.x, b.min.y, b.max.y, b.min.z, b.max.z);
}

bool Touches(const Contact& c, const BoundsRecord& boxA, const BoundsRecord& boxB) {
    return SweptBoxOverlap(boxA, c.moveA, c.moveB, boxB);
}

bool ModelBoxTouches(const Contact& c, const BoundsRecord& boxB) {
    const std::optional<BoundsRecord> boxA = ModelBox(*c.a);
    return boxA && Touches(c, *boxA, boxB);
}

int16_t BehaviorIdOf(EngineObject& object) {
    const GameBehaviorObject* behavior = CurrentBehaviorOf(&object);
    return behavior ? behavior->type : int16_t(-1);
}

float Dot(const Vec3& a, const Vec3& b) {
    return DotProduct(&a, &b);
}

// Attached with a choice from an earlier decision below 0: whether the
// holder is about to be caught by the object of bubble A.
void OwnerAttached(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    if (!IsAttached(owner)) return call.Choose(0);
    if (call.Choice() >= 0) return;
    const int16_t bubbleA = call.BubbleA();
    BoundBubble* a = CollisionObject(bubbleA);
    EngineObject* holder = ObjectById(HolderOf(owner));
    EngineObject* striker = ObjectById(CollisionObjectModel(bubbleA));
    if (!a || !holder || !striker) return call.Choose(1);
    float centre[3];
    a->GetWorldCentre(centre);
    const Vec3 c{centre[0], centre[1], centre[2]}, p = PositionOf(*owner);
    Vec3 d;
    SubtractVectors(&p, &c, &d);
    const bool near = VectorLength(&d) < 7.5f;
    const bool otherSide = SideOf(holder->GetId()) != SideOf(striker->GetId());
    const bool faster =
        (3.0f - Dot(HeadingOf(*holder), HeadingOf(*striker))) * SpeedOf(*striker) * 0.5f > SpeedOf(*holder);
    call.Choose(near && otherSide && faster ? 0 : 1);
}

void BSlow(PlanCall& call) {
    if (const auto c = CollisionContact(call)) call.Choose(SpeedOf(*c->b) < 1.0f ? 0 : 1);
}

// Whether the object of bubble B comes at that of bubble A from behind,
// moving the same way.
void ContactDirection(PlanCall& call) {
    EngineObject* p = ObjectById(CollisionObjectModel(call.BubbleA()));
    EngineObject* q = ObjectById(CollisionObjectModel(call.BubbleB()));
    if (!p || !q) return call.Choose(1);
    const Vec3 pp = PositionOf(*p), pq = PositionOf(*q);
    Vec3 n;
    SubtractVectors(&pq, &pp, &n);
    NormalizeVector(&n);
    const Vec3 hp = HeadingOf(*p);
    const bool behind = Dot(n, hp) < -0.1f && Dot(hp, HeadingOf(*q)) > 0.25f && Distance(*p, *q) < 150.0f;
    call.Choose(behind ? 0 : 1);
}

void LookUpBubbles(PlanCall& call) {
    CollisionObject(call.BubbleB());
    CollisionObject(call.BubbleA());
    call.Choose(0);
}

void BFlyingOrSlow(PlanCall& call) {
    EngineObject* b = BubbleBOwner(call);
    if (!b) return;
    if (BehaviorIdOf(*b) == kFlyBehavior) return call.Choose(1);
    call.Choose(SpeedOf(*b) * TickRate() >= 10.0f ? 0 : 1);
}

void BDucking(PlanCall& call) {
    EngineObject* b = BubbleBOwner(call);
    if (!b) return;
    const AnimDB* playing = b->GetAnimPlayer().assembly;
    const bool ducking = playing && std::strncmp(playing->name, "AA_QuikDuck", sizeof playing->name) == 0;
    call.Choose(ducking ? 0 : 1);
}

void BoxTouch(PlanCall& call) {
    const auto c = CollisionContact(call);
    if (!c) return;
    const Vec3& r = c->r;
    call.Choose(
        ModelBoxTouches(*c, Box(r.x - 0.5f, r.x + 0.5f, r.y - 2.0f, r.y + 2.0f, r.z - 0.5f, r.z + 0.5f)) ? 0
                                                                                                         : 1);
}

void BoxCubeTouch(PlanCall& call) {
    const auto c = CollisionContact(call);
    if (!c) return;
    const Vec3& r = c->r;
    const float s = c->radiusB;
    const BoundsRecord cube = Box(r.x - s, r.x + s, r.y - s, r.y + s, r.z - s, r.z + s);
    call.Choose(Touches(*c, Box(-4.5f, 4.5f, 0.0f, 5.0f, -1.5f, 1.5f), cube) ? 0 : 1);
}

// A's upright cylinder of the given radius and height 10 at its origin
// against B's of radius 1 and height 4. In message form B is the object that
// the value names; without one there is nothing to touch.
void CylinderTest(PlanCall& call, float radiusA) {
    std::optional<Contact> c;
    if (call.IsMessageForm()) {
        EngineObject* b = ObjectById(static_cast<int32_t>(call.Value()));
        if (!call.Owner() || !b) return call.Choose(1);
        c = Frame(*call.Owner(), *b, 0.0f);
    } else {
        c = CollisionContact(call);
    }
    if (!c) return;
    CylinderRecord a, b;
    a.radius = radiusA;
    a.height = 10.0f;
    b.x = c->r.x;
    b.y = c->r.y;
    b.z = c->r.z;
    b.radius = 1.0f;
    b.height = 4.0f;
    call.Choose(SweptCylinderOverlap(a, c->moveA, c->moveB, b) ? 0 : 1);
}

void CylinderTouch(PlanCall& call) {
    CylinderTest(call, 1.0f);
}

void ThinCylinderTouch(PlanCall& call) {
    CylinderTest(call, 0.5f);
}

// A gate of two posts and a top bar around an opening: a frame struck
// gives 0, the opening passed 2, nothing touched 1.
void GateTest(PlanCall& call) {
    const auto c = CollisionContact(call);
    if (!c) return;
    const Vec3& r = c->r;
    const float w = c->radiusB / 4.0f;
    const BoundsRecord b = Box(r.x - w, r.x + w, r.y, r.y + 2.0f * c->radiusB, r.z - w, r.z + w);
    const bool rightPost = Touches(*c, Box(3.5f, 4.5f, 0.0f, 10.0f, -0.5f, 0.5f), b);
    const bool leftPost = Touches(*c, Box(-4.5f, -3.5f, 0.0f, 10.0f, -0.5f, 0.5f), b);
    const bool topBar = Touches(*c, Box(-4.5f, 4.5f, 10.0f, 11.0f, -0.5f, 0.5f), b);
    constexpr float kOpeningDepth = 1.0f / 24.0f;
    const bool opening = Touches(*c, Box(-3.5f, 3.5f, 0.0f, 10.0f, -kOpeningDepth, kOpeningDepth), b);
    if (rightPost || leftPost || topBar) return call.Choose(0);
    call.Choose(opening ? 2 : 1);
}

void BoxTouchBehavior(PlanCall& call) {
    const auto c = CollisionContact(call);
    if (!c) return;
    const Vec3& r = c->r;
    if (!ModelBoxTouches(*c, Box(r.x - 0.5f, r.x + 0.5f, r.y - 4.0f, r.y, r.z - 0.5f, r.z + 0.5f)))
        return call.Choose(2);
    if (BehaviorIdOf(*c->b) == kFlyBehavior) return call.Choose(2);
    call.Choose(SpeedOf(*c->b) * TickRate() > 50.0f ? 1 : 0);
}

// A laser hurdle: B out of health passes unseen (0); a post struck is 1;
// cleared under the beam and through it 2, or 3 when B was already counted
// within the last 400 ms.
void HurdleTest(PlanCall& call) {
    const auto c = CollisionContact(call);
    if (!c) return;
    call.Choose(0);
    if (IsOut(c->b)) return;
    const Vec3& r = c->r;
    const BoundsRecord b = Box(r.x - 1.0f, r.x + 1.0f, r.y, r.y + 6.0f, r.z - 1.0f, r.z + 1.0f);
    if (Touches(*c, Box(3.5f, 4.5f, 0.0f, 5.0f, -0.5f, 0.5f), b) ||
        Touches(*c, Box(-4.5f, -3.5f, 0.0f, 5.0f, -0.5f, 0.5f), b))
        return call.Choose(1);
    if (!Touches(*c, Box(-3.5f, 3.5f, 0.0f, 5.0f, -0.5f, 0.5f), b)) return;
    if (!Touches(*c, Box(-4.5f, 4.5f, 4.0f, 9.0f, -0.5f, 0.5f), b)) return;
    const int32_t now = static_cast<int32_t>(MatchTimeMs());
    int32_t& stamp = c->b->contactStamp;
    if (stamp != 0 && int64_t{now} - stamp <= 399) return call.Choose(3);
    stamp = now;
    call.Choose(2);
}

void TripleContact(PlanCall& call) {
    BoundBubble* centre = CollisionObject(kTripleBubbles[0]);
    BoundBubble* first = CollisionObject(kTripleBubbles[1]);
    BoundBubble* second = CollisionObject(kTripleBubbles[2]);
    if (!centre || !first || !second) return;
    if (centre->DoesInterset(*first)) return call.Choose(1);
    call.Choose(centre->DoesInterset(*second) ? 2 : 0);
}

constexpr PlanEntry kEntries[] = {
    {0, "OwnerAttached", &OwnerAttached},
    {16, "BSlow", &BSlow},
    {27, "ContactDirection", &ContactDirection},
    {46, "LookUpBubbles", &LookUpBubbles},
    {48, "BFlyingOrSlow", &BFlyingOrSlow},
    {53, "BDucking", &BDucking},
    {59, "BoxTouch", &BoxTouch},
    {61, "BoxCubeTouch", &BoxCubeTouch},
    {62, "CylinderTouch", &CylinderTouch},
    {63, "GateTest", &GateTest},
    {64, "ThinCylinderTouch", &ThinCylinderTouch},
    {66, "BoxTouchBehavior", &BoxTouchBehavior},
    {115, "HurdleTest", &HurdleTest},
    {122, "TripleContact", &TripleContact},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Decision));

}  // namespace

std::span<const PlanEntry> ContactDecisions() {
    return kEntries;
}
