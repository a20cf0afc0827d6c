/*
 * Checks how collision bubbles are built from chains of records, how they follow their owner, when
 * two of them intersect, and how collision ids map to scene objects. Record makes a single record,
 * tests link records by hand through next and successorCount, and Build turns the chain into
 * bubbles that the scene can then look up by id. Two objects without a model serve as owners, and
 * their control states take part in the intersection result. Errors are expected as fatal
 * messages, compared word for word.
 */
#include <gtest/gtest.h>

#include <memory>

#include "scene/BoundBubble.h"
#include "scene/ObjectDef.h"
#include "tests/scene/SceneFixture.h"

namespace {

using scenetest::SceneTest;
using scenetest::TestObject;

// A test object whose control state the test sets.
class StateObject : public TestObject {
public:
    using TestObject::TestObject;
    void SetControlState(int s) { controlState = s; }
};

// Makes a record without successors or attachment. In these tests component -1 ties the sphere to
// its owner's world transform and -2 leaves it fixed at the given coordinates.
std::unique_ptr<BubbleDef> Record(int16_t id, int16_t kind, int16_t component, float radius, float x, float y,
                                  float z) {
    auto def = std::make_unique<BubbleDef>();
    def->id = id;
    def->kind = kind;
    def->sphere = std::make_unique<BubbleSphere>();
    def->sphere->component = component;
    def->sphere->radius = radius;
    def->sphere->x = x;
    def->sphere->y = y;
    def->sphere->z = z;
    return def;
}

class BoundBubbleTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = &MakeEmptyScene();
        ObjectDef def = scenetest::NullDef("a", 13);
        a = std::make_unique<StateObject>(30, &def);
        b = std::make_unique<StateObject>(31, &def);
    }
    // Bubbles go before the objects that own them, and both before the base class takes the scene
    // down.
    void TearDown() override {
        bubbles.clear();
        a.reset();
        b.reset();
        SceneTest::TearDown();
    }

    // The bubble is stored before it is set up, so it outlives a fatal error in the set-up; the
    // chain test looks up bubble 41 after one. Each bubble is allocated on its own, so earlier
    // references stay valid when the vector grows. The record is kept as long as the fixture once
    // set-up succeeds.
    BoundBubble& Build(EngineObject* owner, std::unique_ptr<BubbleDef> def) {
        bubbles.push_back(std::make_unique<BoundBubble>());
        CBoundBubble(*bubbles.back(), owner, *def);
        defs.push_back(std::move(def));
        return *bubbles.back();
    }

    Sceneman* scene = nullptr;
    std::unique_ptr<StateObject> a, b;
    std::vector<std::unique_ptr<BubbleDef>> defs;
    std::vector<std::unique_ptr<BoundBubble>> bubbles;
};

// One pair of unit spheres: the distance of their centres, the control states of their owners and
// the expected answer.
struct SphereCase {
    const char* name;
    float distance;
    int stateA, stateB;
    bool intersect;
};

class SpheresIntersect : public BoundBubbleTest, public ::testing::WithParamInterface<SphereCase> {};

// The radii add up to 2, and a distance of exactly 2 is no overlap while 1.999 is. One owner in
// state 1 is enough, but with both in state 2 even spheres 1 apart do not intersect. For two
// spheres DoesInterset has to give the same answer.
TEST_P(SpheresIntersect, OverlapAndOwnerInControl) {
    const SphereCase& c = GetParam();
    a->SetControlState(c.stateA);
    b->SetControlState(c.stateB);
    BoundBubble& first = Build(a.get(), Record(1, 1, -2, 1.0f, 0, 0, 0));
    BoundBubble& second = Build(b.get(), Record(2, 1, -2, 1.0f, c.distance, 0, 0));
    EXPECT_EQ(BoundBubble::SpheresIntersect(first, second), c.intersect);
    EXPECT_EQ(first.DoesInterset(second), c.intersect);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpheresIntersect,
                         ::testing::Values(SphereCase{"Touching", 2.0f, 1, 1, false},
                                           SphereCase{"Overlapping", 1.999f, 1, 1, true},
                                           SphereCase{"OnlySecondInControl", 1.0f, 2, 1, true},
                                           SphereCase{"NeitherInControl", 1.0f, 2, 2, false}),
                         [](const ::testing::TestParamInfo<SphereCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(BoundBubbleTest, CentresFollowTheirTransformUnlessFixed) {
    BoundBubble& own = Build(a.get(), Record(3, 1, -1, 1.0f, 1, 0, 0));
    BoundBubble& fixed = Build(a.get(), Record(4, 1, -2, 1.0f, 1, 0, 0));
    a->GetWorldTransform().SetTranslation(10, 20, 30);
    float c[3];
    // The sphere's own offset (1, 0, 0) is added to the owner's translation (10, 20, 30).
    own.GetWorldCentre(c);
    EXPECT_FLOAT_EQ(c[0], 11.0f);
    EXPECT_FLOAT_EQ(c[1], 20.0f);
    EXPECT_FLOAT_EQ(c[2], 30.0f);
    // The fixed sphere ignores every transform: it meets a sphere at the origin, not one at (11, 20, 30).
    BoundBubble& origin = Build(b.get(), Record(5, 1, -2, 0.5f, 0, 0, 0));
    // The centres are 1 apart and the radii add up to 1 + 0.5, so the fixed sphere overlaps
    // although its owner has moved away.
    EXPECT_TRUE(BoundBubble::SpheresIntersect(fixed, origin));
    EXPECT_FALSE(BoundBubble::SpheresIntersect(own, origin));
}

TEST_F(BoundBubbleTest, ChainOfRecordsRegistersEveryBubble) {
    auto head = Record(41, 1, -1, 1.0f, 0, 0, 0);
    auto second = Record(42, 5, -2, 2.0f, 0, 0, 0);
    // The count is set together with the pointer for each link. The chain is joined from its tail,
    // because second is empty once it has been moved into head.
    second->successorCount = 1;
    second->next = Record(43, 4, -2, 3.0f, 0, 0, 0);
    second->next->attach = std::make_unique<BubbleAttach>();
    head->successorCount = 1;
    head->next = std::move(second);
    // The scoop bubble's component cannot be found on an object without a model.
    EXPECT_EQ(FatalOf([&] { Build(a.get(), std::move(head)); }), "InitAttachPaks: can't find component!");
    // Bubbles 41 and 42 come before the failing one in the chain, so they are already registered
    // and linked when the error ends the set-up.
    ASSERT_NE(scene->PeekColObj(41), nullptr);
    EXPECT_EQ(scene->PeekColObj(41)->radius, 1.0f);
    ASSERT_NE(scene->PeekColObj(42), nullptr);
    EXPECT_EQ(scene->PeekColObj(42)->kind, 5);
    EXPECT_EQ(scene->PeekColObj(41)->children, scene->PeekColObj(42));

    auto plain = Record(44, 1, -1, 1.0f, 0, 0, 0);
    plain->successorCount = 1;
    plain->next = Record(45, 1, -2, 2.0f, 0, 0, 0);
    plain->next->successorCount = 1;
    plain->next->next = Record(46, 5, -2, 3.0f, 0, 0, 0);
    BoundBubble& root = Build(a.get(), std::move(plain));
    for (int16_t id : {44, 45, 46}) {
        ASSERT_NE(scene->PeekColObj(id), nullptr) << id;
        EXPECT_EQ(scene->PeekColObj(id)->id, id);
    }
    // Counts direct successors: 44 has 45 alone, though 46 hangs below that. The last bubble of a
    // chain has a count of 0 and no children.
    EXPECT_EQ(root.childCount, 1);
    EXPECT_EQ(scene->PeekColObj(46)->childCount, 0);
    EXPECT_EQ(scene->PeekColObj(46)->children, nullptr);
}

TEST_F(BoundBubbleTest, BadKindsAreFatal) {
    auto head = Record(50, 1, -1, 1.0f, 0, 0, 0);
    head->successorCount = 1;
    // Kind 3 is refused while the chain is being built, even as a successor of a valid head.
    head->next = Record(51, 3, -2, 1.0f, 0, 0, 0);
    EXPECT_EQ(FatalOf([&] { Build(a.get(), std::move(head)); }), "CBoundBubble - BAD TYPE\n");
    BoundBubble& sphere = Build(a.get(), Record(52, 1, -2, 1.0f, 0, 0, 0));
    // A bubble of kind 5 can be built, but a sphere asked to intersect it ends in a fatal error
    // and not in a plain false.
    BoundBubble& ramp = Build(a.get(), Record(53, 5, -2, 1.0f, 0, 0, 0));
    EXPECT_EQ(FatalOf([&] { sphere.DoesInterset(ramp); }), "NO BUBBLE TYPE IN DoesInterset!");
}

// The rows sit mostly at the edges of the id ranges. Several ids can share an object, as 0, 2 and
// 41 do, and object numbers may skip: 17 gives 5 and 18 gives 7.
TEST(MapColObjToModel, Table) {
    const struct {
        int colObj, object;
    } cases[] = {{0, 0},  {2, 0},  {41, 0}, {3, 1},  {42, 1},  {8, 2},   {43, 2},
                 {9, 3},  {11, 3}, {44, 3}, {12, 4}, {45, 4},  {17, 5},  {46, 5},
                 {18, 7}, {21, 7}, {22, 8}, {25, 8}, {49, 27}, {76, 54}, {77, 55}};
    for (const auto& c : cases) EXPECT_EQ(MapColObjToModel(c.colObj), c.object) << c.colObj;
}

TEST_F(BoundBubbleTest, UnmappedCollisionObjectIsFatalNamingIt) {
    // Ids 26 and 40 lie just outside mapped neighbours 25 and 41, and 47 follows 46. A negative id
    // is refused in the same way, and the message carries the id as it was passed.
    for (int id : {26, 27, 40, 47, 116, -1}) {
        EXPECT_EQ(FatalOf([id] { MapColObjToModel(id); }),
                  "ColObj to Model map unaccounted for: collision object " + std::to_string(id) + ".\n");
    }
}

}  // namespace
