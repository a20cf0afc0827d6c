/*
 * Builds small models in memory, writes them as .wbm files under the test data directory and binds
 * EngineObjects to them by name, then checks what binding, drawing and rebinding leave behind. A
 * model has to be written before Make is called, since an object loads its model while it is
 * constructed. Objects bound to one name share a reference-counted model and material list, so
 * loops that rewrite a file drop their objects before the next round. The batch tests compare
 * world matrices composed in batch mode with those composed for drawing. Batch mode, the draw
 * stack and the shadow surface port are global, so guards and TearDown put them back.
 */
#include <climits>
#include <optional>

#include "app/core/AppContext.h"
#include "geometry/models/ModComp.h"
#include "scene/BoundBubble.h"
#include "scene/CameraObject.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/FakeModelRenderer.h"
#include "tools/writers/ModelWriter.h"

using namespace scenetest;
using writers::WbmModel;

namespace {

// A model of `components` triangles, each linked to the one before and after.
WbmModel ChainModel(const std::string& name, int components = 1, int levels = 1) {
    WbmModel m;
    m.name = name;
    m.materialFile = name;
    m.materials = {{128, 0.5f, 0.5f, 0.0f}};
    for (int c = 0; c < components; ++c) {
        // The root sits at the origin and each later component one unit up in z from the one it
        // hangs from, so in a chain component c ends at z = c. Tests read that height from entry
        // 11 of the world matrix.
        writers::WbmDesc d{static_cast<int16_t>(c), {0, 0, c == 0 ? 0.0f : 1.0f}, {1, 1, 1}, {}};
        if (c > 0) d.links.push_back(static_cast<int16_t>(c - 1));
        if (c + 1 < components) d.links.push_back(static_cast<int16_t>(c + 1));
        m.descs.push_back(d);
    }
    // The levels repeat the same triangles, so a level switch can only be seen through GetLod, not
    // through the shape.
    for (int l = 0; l < levels; ++l) {
        std::vector<writers::WbmComponent> lod;
        for (int c = 0; c < components; ++c) {
            writers::WbmComponent t;
            t.index = static_cast<int16_t>(c);
            t.vertices = {{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}};
            t.polygons = {writers::Face({0, 1, 2}, 0)};
            lod.push_back(t);
        }
        m.lods.push_back(lod);
    }
    return m;
}

// A model of triangles linked as a tree: parents[c] is component c's parent
// (-1 for the root), every link made both ways.
WbmModel TreeModel(const std::string& name, const std::vector<int>& parents) {
    // Keeps the chain's triangles and one-unit offsets and replaces only the links, so a
    // component's height equals its depth in the tree. The root has to be component 0, the only
    // one ChainModel places without an offset.
    WbmModel m = ChainModel(name, static_cast<int>(parents.size()));
    for (auto& d : m.descs) d.links.clear();
    for (size_t c = 0; c < parents.size(); ++c) {
        // A negative entry marks a root and adds no link. Other entries index descs unchecked, so
        // they must be smaller than parents.size().
        if (parents[c] < 0) continue;
        m.descs[c].links.push_back(static_cast<int16_t>(parents[c]));
        m.descs[parents[c]].links.push_back(static_cast<int16_t>(c));
    }
    return m;
}

class ModelBindingTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        renderer.emplace();
    }
    void TearDown() override {
        // Objects go first: destroying them releases their models and materials, which has to
        // happen while the renderer override and the fixture's own state still exist.
        objects.clear();
        renderer.reset();
        // ShadowsLieOnTheSurface fills this slot; emptying it here keeps its surface from reaching
        // the next test.
        g_GameSingletons.PortSlot(GameSingletons::ShadowSurfacePort).Destroy();
        g_DrawStack.Destroy();
        SceneTest::TearDown();
    }
    void Write(const WbmModel& m) {
        const auto bytes = writers::ModelFileBytes(m);
        writers::WriteFileBytes(dataDir / "Models" / "Mdlshd" / (m.name + ".wbm"), bytes.data(),
                                bytes.size());
    }
    // Even ids play on the home side and odd ids on the away side, while away = 1 asks for the
    // away colours on an even id too. The definition lives only until Make returns, but the object
    // stays in the objects vector until that is cleared.
    EngineObject& Make(int id, const std::string& model, int away = 0) {
        ObjectDef def;
        def.name = "Object";
        def.modelFile = model;
        def.awaySide = away;
        objects.push_back(std::make_unique<EngineObject>(id, &def));
        return *objects.back();
    }
    // Held by pointer, so the references Make returns stay valid when the vector grows.
    std::vector<std::unique_ptr<EngineObject>> objects;

    // Optional so that SetUp and TearDown decide when the override begins and ends, inside the
    // lifetime of the base fixture's state.
    std::optional<ModelRendererOverride> renderer;
};

struct AwayCase {
    const char* label;
    int firstId;
    int firstAway;
    std::vector<int32_t> after;  // the colours once both objects are bound
};

TEST_F(ModelBindingTest, AwayColoursMoveOncePerList) {
    // The moved group covers colours 128 to 159 and shifts them up by its length of 32: 128
    // becomes 160 and 159 becomes 191, while 127 and 160 lie just outside and stay. 0x1FF is cut
    // to 0xFF whether or not the colours move.
    const AwayCase cases[] = {
        {"a home-side first user leaves them", 0, 0, {127, 128, 159, 160, 0xFF}},
        {"an away-side first user moves the third group", 1, 0, {127, 160, 191, 160, 0xFF}},
        {"a definition can ask for the away colours", 2, 1, {127, 160, 191, 160, 0xFF}},
    };
    for (const AwayCase& c : cases) {
        SCOPED_TRACE(c.label);
        WbmModel m = ChainModel("TEAM");
        m.materials = {{127}, {128}, {159}, {160}, {0x1FF}};
        Write(m);
        EngineObject& first = Make(c.firstId, "TEAM", c.firstAway);
        // A later user of the same list, on the other side, changes nothing.
        Make(c.firstId + 1, "TEAM");
        std::vector<int32_t> colours;
        for (const Material& mat : first.materials->materials) colours.push_back(mat.colourIndex);
        EXPECT_EQ(colours, c.after);
        // Both objects hold the same list and model, hence two references each; separate copies
        // would show a count of one.
        EXPECT_EQ(first.materials->refCount, 2);
        EXPECT_EQ(first.model->refCount, 2);
        // Dropping both objects releases the last references, so the model leaves the database and
        // the next case reads the rewritten file instead of finding the old colours.
        objects.clear();
        EXPECT_EQ(TheModelDatabase()->FindModel("TEAM"), nullptr);
    }
}

// A renderer may hand over any group: the move is taken over whole numbers,
// then cut to the palette.
TEST_F(ModelBindingTest, AwayColoursMoveByAnyGroup) {
    // With start 128 and length INT32_MAX the group ends at 2147483775, past a 32-bit int, so a
    // wrapped end would move nothing. Adding INT32_MAX and keeping the low byte takes one off: 128
    // gives 127, 160 gives 159 and 0x1FF gives 254. The other groups hold none of these colours:
    // one starts above them, one has a negative length and one ends below zero.
    const struct {
        int start, length;
        std::vector<int32_t> after;
    } cases[] = {
        {128, INT32_MAX, {127, 127, 158, 159, 254}},
        {INT32_MAX, 1, {127, 128, 159, 160, 0xFF}},
        {0, INT32_MIN, {127, 128, 159, 160, 0xFF}},
        {INT32_MIN, INT32_MAX, {127, 128, 159, 160, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.length);
        (*renderer)->colourGroup = [&](int group, int* start, int* length) {
            EXPECT_EQ(group, 2);
            *start = c.start;
            *length = c.length;
        };
        WbmModel m = ChainModel("TEAM");
        m.materials = {{127}, {128}, {159}, {160}, {0x1FF}};
        Write(m);
        // Id 1 is on the away side, so binding asks the renderer for the group; a home object
        // would leave the hook uncalled.
        EngineObject& object = Make(1, "TEAM");
        std::vector<int32_t> colours;
        for (const Material& mat : object.materials->materials) colours.push_back(mat.colourIndex);
        EXPECT_EQ(colours, c.after);
        // Releases the list, so the next case loads it afresh and moves colours that have not been
        // moved before.
        objects.clear();
    }
}

// Accepts 128 and refuses 131, so the test below expects exactly one message, for the second
// material.
bool OnlyEvenRampBases(int colour) {
    return colour % 2 == 0;
}

TEST_F(ModelBindingTest, ColoursOffARampBaseAreReported) {
    (*renderer)->isRampBase = OnlyEvenRampBases;
    WbmModel m = ChainModel("RAMPY");
    m.materials = {{128}, {131}};
    Write(m);
    Make(0, "RAMPY");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0],
              "ERROR! Material index 131 does not reference a valid starting ramp value!\n\nModel "
              "File\t\tRAMPY\nMaterial File\t\t\n");
}

TEST_F(ModelBindingTest, LevelOfDetailStepsOncePerCall) {
    Write(ChainModel("FAR", 2, 3));
    Write(ChainModel("ONE", 2, 1));
    // Switch distances 100 and 200, each with the hysteresis of 5.
    WbmModel far = ChainModel("FAR", 2, 3);
    far.lodDistances = {0, 100, 200, 0, 0};
    Write(far);
    EngineObject& object = Make(0, "FAR");
    EngineObject& single = Make(2, "ONE");
    ObjectDef cameraDef = NullDef("Camera", 6);
    CameraObject camera(9, &cameraDef);
    // Sized after the camera is made, because making a camera frees the draw stack.
    TheDrawStack().Resize(64);
    struct Step {
        float distance;
        int lod;
    };
    // A switch outward needs more than the distance plus 5, a switch inward less than the distance
    // minus 5. So 104 stays at level 0 and 106 goes to 1; coming back, 196 stays at level 2 and
    // 194 drops to 1. The order matters, since each expected level depends on the one before.
    const Step steps[] = {{50, 0},  {104, 0}, {106, 1}, {1000, 2}, {1000, 2},
                          {196, 2}, {194, 1}, {0, 0},   {0, 0},    {100, 0}};
    for (const Step& s : steps) {
        camera.GetMotion()->position = {s.distance, 0, 0};
        // Pushing adds to the count, so it is cleared for each step: two objects of two components
        // give 4. The single-level object stays at level 0 at every distance.
        TheDrawStack().count = 0;
        object.PushForDrawing(&camera);
        single.PushForDrawing(&camera);
        EXPECT_EQ(object.GetLod(), s.lod) << s.distance;
        EXPECT_EQ(single.GetLod(), 0);
        EXPECT_EQ(TheDrawStack().count, 4);
    }
    // A hidden component is not pushed.
    object.GetComponent(1)->SetFlags(kModCompHidden);
    TheDrawStack().count = 0;
    object.PushForDrawing(&camera);
    EXPECT_EQ(TheDrawStack().count, 1);
}

TEST_F(ModelBindingTest, RebindingKeepsAnArrayOfTheSameSize) {
    Write(ChainModel("ONE_A", 1));
    Write(ChainModel("ONE_B", 1));
    Write(ChainModel("PAIR", 2));
    EngineObject& object = Make(12, "ONE_A");
    // Both one-component models need an array of the same size, so rebinding has to refill this
    // one in place and pointers to its components stay good.
    ModComp* kept = object.GetComponent(0);
    ObjectDef def;
    def.name = "Other";
    def.modelFile = "ONE_B";
    ASSERT_TRUE(object.ReInitModel(12, &def));
    EXPECT_EQ(object.GetComponent(0), kept);
    // The object held the only reference to ONE_A, so rebinding it also removes that model from
    // the database.
    EXPECT_EQ(TheModelDatabase()->FindModel("ONE_A"), nullptr);
    EXPECT_EQ(object.GetName(), "Other");
    def.modelFile = "PAIR";
    // Going from one component to two changes the array's size, so the kept pointer is not
    // compared from here on.
    ASSERT_TRUE(object.ReInitModel(12, &def));
    EXPECT_EQ(object.GetComponentCount(), 2);
    // The file links 0 and 1 both ways, but only the link away from the root becomes a child;
    // following the link back would make a loop.
    EXPECT_EQ(object.GetComponent(0)->ChildCount(), 1);
    EXPECT_EQ(object.GetComponent(0)->Child(0), object.GetComponent(1));
    // The name "null" is not looked up as a file: rebinding succeeds, releases PAIR and marks the
    // object as having no model and being out of play.
    def.modelFile = "null";
    ASSERT_TRUE(object.ReInitModel(12, &def));
    EXPECT_EQ(object.GetFlags() & (kFlagNoModel | kFlagOutOfPlay), kFlagNoModel | kFlagOutOfPlay);
    EXPECT_EQ(TheModelDatabase()->FindModel("PAIR"), nullptr);
}

TEST_F(ModelBindingTest, TransformsAndTheBoundingSphere) {
    WbmModel m = ChainModel("TALL", 2);
    m.angles = {90.0f, 0.0f, 0.0f};
    Write(m);
    EngineObject& object = Make(0, "TALL");
    EXPECT_EQ(object.GetFlags() & (kFlagNoModel | kFlagOutOfPlay), 0u);
    EXPECT_EQ(object.GetPolygonCount(), 2);
    // Both triangles span x -1..1, y 0..2 (turned a quarter about z), the second one unit up.
    EXPECT_NEAR(object.GetBoundingCentroid()[2], 0.5f, 1e-5f);
    // A loose lower bound. From the middle of the box around both triangles, a base corner lies
    // sqrt(1 + 1 + 0.25) = 1.5 away.
    EXPECT_GT(object.GetBoundingRadius(), 1.2f);
    object.GetMotion()->position = {10, 20, 30};
    // Setting the position alone does not touch the component matrices; this call composes them.
    // Entries 3, 7 and 11 hold the translation, so the second component reads 30 + 1 = 31 in z.
    object.UpdateTransformAtLod();
    const std::array<float, 3> p = object.GetWorldPosition();
    EXPECT_EQ(p[0], 10.0f);
    EXPECT_EQ(p[2], 30.0f);
    const float* second = object.GetComponent(1)->world.GetMatrix();
    EXPECT_EQ(second[11], 31.0f);
    // The fixed rotation turns x into y.
    EXPECT_NEAR(second[4], 1.0f, 1e-6f);
}

TEST_F(ModelBindingTest, ABatchComposesOnlyTheComponentsThePlayReads) {
    // Everything hangs from the root but 17, below 16; a bubble rides on 17.
    std::vector<int> parents(18, 0);
    parents[0] = -1;
    parents[17] = 16;
    Write(TreeModel("STAR", parents));
    // Batch mode is global, so a guard switches it off on every way out of the test and later
    // tests start in drawing mode.
    struct BatchOff {
        ~BatchOff() { SetBatchMode(false); }
    } off;
    SetBatchMode(true);
    EngineObject& object = Make(0, "STAR");
    // Measuring the bounds composes every component.
    EXPECT_EQ(object.GetComponent(17)->world.GetMatrix()[11], 2.0f);
    auto bubble = std::make_unique<BubbleDef>();
    bubble->id = 30;
    bubble->kind = 1;
    bubble->sphere = std::make_unique<BubbleSphere>();
    bubble->sphere->component = 17;
    bubble->sphere->radius = 1.0f;
    object.InitCollision(bubble.get());

    object.GetMotion()->position = {10, 20, 30};
    object.UpdateTransformAtLod();
    for (int c = 0; c < 18; ++c) {
        // 17 is needed for its bubble, 16 because 17 is composed from it, and 0 as the root of
        // both. 9 and 15 are composed although no bubble rides on them. The rest keep x = 0 from
        // the composition made while binding.
        const bool read = c == 0 || c == 9 || c == 15 || c == 16 || c == 17;
        EXPECT_EQ(object.GetComponent(c)->world.GetMatrix()[3], read ? 10.0f : 0.0f) << "component " << c;
    }
    float centre[3];
    // The bubble's component is two links from the root, so its centre lies at 30 + 2 = 32 in z.
    object.GetBubbles()->GetWorldCentre(centre);
    EXPECT_EQ(centre[2], 32.0f);

    // Drawn, every component follows.
    SetBatchMode(false);
    object.GetMotion()->position = {-5, 0, 0};
    object.UpdateTransformAtLod();
    for (int c = 0; c < 18; ++c) EXPECT_EQ(object.GetComponent(c)->world.GetMatrix()[3], -5.0f) << c;

    // Links that close a ring would reach a component twice: the load cuts
    // them to a tree, and the batch composes the components the play reads
    // (a bubble rides on the last) as drawing does.
    WbmModel ring = ChainModel("RING", 3);
    // The chain already links 0 to 1 and 1 to 2; this pair adds 0 to 2 and closes the ring.
    ring.descs[0].links.push_back(2);
    ring.descs[2].links.push_back(0);
    Write(ring);
    EngineObject& ringed = Make(1, "RING");
    auto ringBubble = std::make_unique<BubbleDef>();
    ringBubble->id = 30;
    ringBubble->kind = 1;
    ringBubble->sphere = std::make_unique<BubbleSphere>();
    ringBubble->sphere->component = 2;
    ringBubble->sphere->radius = 1.0f;
    ringed.InitCollision(ringBubble.get());
    // Gathers the three matrices into one vector, so that a single comparison covers every entry
    // exactly.
    const auto worlds = [&] {
        std::vector<float> all;
        for (int c = 0; c < 3; ++c) {
            const float* m = ringed.GetComponent(c)->world.GetMatrix();
            all.insert(all.end(), m, m + 16);
        }
        return all;
    };
    ringed.GetMotion()->position = {4, 5, 6};
    ringed.UpdateTransformAtLod();
    const std::vector<float> drawn = worlds();
    // Moves everything back to the origin before the batch runs. Without this, a batch that
    // composed nothing would leave the drawn matrices in place and still pass.
    ringed.GetMotion()->position = {0, 0, 0};
    ringed.UpdateTransformAtLod();
    SetBatchMode(true);
    ringed.GetMotion()->position = {4, 5, 6};
    ringed.UpdateTransformAtLod();
    EXPECT_EQ(worlds(), drawn);
}

// A rescaled component's scale follows its children's composition: the batch,
// which applies the scales after the compositions, makes the worlds drawing
// makes, at a new position and again at the same one.
TEST_F(ModelBindingTest, ABatchScalesRescaledComponentsAsDrawingDoes) {
    Write(ChainModel("SCALED", 4));
    EngineObject& object = Make(1, "SCALED");
    auto bubble = std::make_unique<BubbleDef>();
    bubble->id = 30;
    bubble->kind = 1;
    bubble->sphere = std::make_unique<BubbleSphere>();
    // The bubble rides on the end of the chain, so the batch has to compose all four components,
    // the two rescaled ones included.
    bubble->sphere->component = 3;
    bubble->sphere->radius = 1.0f;
    object.InitCollision(bubble.get());
    for (int c : {1, 2}) {
        ModComp& part = *object.GetComponent(c);
        part.world.scale = {2.0f, 3.0f, 0.5f};
        part.rescaled = 1;
    }
    const auto worlds = [&] {
        std::vector<float> all;
        for (int c = 0; c < 4; ++c) {
            const float* m = object.GetComponent(c)->world.GetMatrix();
            all.insert(all.end(), m, m + 16);
        }
        return all;
    };
    object.GetMotion()->position = {4, 5, 6};
    object.UpdateTransformAtLod();
    const std::vector<float> drawn = worlds();
    // Nothing is rotated, so entry 10 is the z scale itself. Component 3 stands at 6 + 3 = 9; had
    // the 0.5 scales been passed on, its one-unit offsets would have shrunk and left it lower.
    EXPECT_EQ(object.GetComponent(1)->world.GetMatrix()[10], 0.5f);
    // The children were composed from the world before its scale.
    EXPECT_EQ(object.GetComponent(3)->world.GetMatrix()[11], 9.0f);
    object.GetMotion()->position = {0, 0, 0};
    object.UpdateTransformAtLod();
    struct BatchOff {
        ~BatchOff() { SetBatchMode(false); }
    } off;
    SetBatchMode(true);
    // The second round repeats the position. A scale applied on top of an already scaled matrix
    // would show here, as 2 * 2 = 4 in x instead of 2.
    for (int round = 0; round < 2; ++round) {
        object.GetMotion()->position = {4, 5, 6};
        object.UpdateTransformAtLod();
        EXPECT_EQ(worlds(), drawn) << "round " << round;
    }

    // A part rescaled once the batch's walk is planned (as the rescaling keys
    // do) is scaled by the next walk too, the walk planned again.
    ModComp& late = *object.GetComponent(3);
    late.world.scale = {1.5f, 1.5f, 1.5f};
    late.rescaled = 1;
    // The walk was planned while this component was not rescaled. Forgetting it makes the next
    // batch update plan again and take the new scale in.
    object.ForgetPlannedWalk();
    SetBatchMode(false);
    object.UpdateTransformAtLod();
    const std::vector<float> rescaledDrawn = worlds();
    object.GetMotion()->position = {0, 0, 0};
    object.UpdateTransformAtLod();
    SetBatchMode(true);
    object.GetMotion()->position = {4, 5, 6};
    object.UpdateTransformAtLod();
    EXPECT_EQ(worlds(), rescaledDrawn);
}

// Component c linked twice to c + 1 at each of 12 levels: walked link by link,
// the last component would be composed 2,048 times, and 30 levels never end.
// The object is bound with one child each, and every component is composed
// once, below the one before it.
TEST_F(ModelBindingTest, LinksThatDoubleAreBoundAsATree) {
    constexpr int kLevels = 12;
    WbmModel m = ChainModel("DOUBLE", kLevels);
    for (int c = 0; c < kLevels; ++c) {
        m.descs[c].links.clear();
        // Both links lead to the next component and none lead back, so only removal of duplicates
        // can bring the child count down.
        if (c + 1 < kLevels) m.descs[c].links.assign(2, static_cast<int16_t>(c + 1));
    }
    Write(m);
    EngineObject& object = Make(1, "DOUBLE");
    int children = 0;
    for (int c = 0; c < kLevels; ++c) children += object.GetComponent(c)->ChildCount();
    // A tree of 12 components has 11 links; keeping the duplicates would give 22.
    EXPECT_EQ(children, kLevels - 1);
    object.GetMotion()->position = {0, 0, 0};
    object.UpdateTransformAtLod();
    for (int c = 0; c < kLevels; ++c) EXPECT_EQ(object.GetComponent(c)->world.GetMatrix()[11], float(c)) << c;
}

// A null edit means that no file is written, which is how the missing model stays missing.
// Otherwise edit spoils a sound two-component chain, where only indices 0 and 1 exist, so 9 and 7
// match nothing.
struct Fatal {
    const char* label;
    std::function<void(WbmModel&)> edit;
    const char* model;
    std::string message;
};

TEST_F(ModelBindingTest, BindingFailuresAreFatal) {
    const Fatal cases[] = {
        {"a missing model", nullptr, "NOPE",
         "Could not find model: NOPE in model database.  Check model directory."},
        {"a link to no component", [](WbmModel& m) { m.descs[0].links = {9}; }, "LINK",
         "No match for linkID in while setting up model component links!"},
        {"a shadow vertex on no component",
         [](WbmModel& m) {
             m.shadow = writers::WbmShadow{{{0, 0, 0}}, {7}, {}};
         },
         "SHAD", "DB ERROR: Missing shadow vertex component - Model SHAD Comp 7!"},
    };
    for (const Fatal& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.edit) {
            WbmModel m = ChainModel(c.model, 2);
            c.edit(m);
            Write(m);
        }
        EXPECT_EQ(FatalOf([&] { Make(0, c.model); }), c.message);
    }
}

// Global because the drawing hook is a plain function with no object to record into; the test
// clears it before use.
std::vector<float> g_ShadowZ;
uint8_t NoOutcode(const PolygonSet&, const ModelPolygon&, const TransformedVertex*) {
    return 0;
}
void RecordShadow(ModComp*, bool, const PolygonSet& set, const ModelPolygon& p, const Material*,
                  const Material*, const TransformedVertex* v, uint8_t) {
    // Polygon corners are indices into the transformed vertices, so each height is fetched through
    // the set's index list.
    for (int k = 0; k < p.vertexCount; ++k) g_ShadowZ.push_back(v[set.VertexIndices(p)[k]].z);
}
float FloorAtQuarter(const CollisionShape*, float, float) {
    return 0.25f;
}

TEST_F(ModelBindingTest, ShadowsLieOnTheSurface) {
    g_ShadowZ.clear();
    (*renderer)->computeOutcode = NoOutcode;
    (*renderer)->drawPolygon = RecordShadow;
    struct QuarterFloor : ShadowSurface {
        float Height(const CollisionShape* s, float x, float y, float) override {
            return FloorAtQuarter(s, x, y);
        }
    };
    InstallGamePort<ShadowSurface>(GameSingletons::ShadowSurfacePort, new QuarterFloor);
    WbmModel m = ChainModel("SHADE", 2);
    // The shadow's vertices are stored at z = -5 and belong to components 0, 1 and 1. Reading 0.25
    // for all three shows that the height comes from the surface and not from the file or the
    // component.
    m.shadow =
        writers::WbmShadow{{{0, 0, -5}, {1, 0, -5}, {0, 1, -5}}, {0, 1, 1}, {writers::Face({0, 1, 2}, 0)}};
    Write(m);
    Write(ChainModel("PLAIN", 1));
    EngineObject& shaded = Make(0, "SHADE");
    // Has no shadow, so drawing it must add nothing: exactly three heights are expected after both
    // calls.
    EngineObject& plain = Make(2, "PLAIN");
    EXPECT_EQ(shaded.GetShadowVertexCount(), 3);
    shaded.UpdateTransformAtLod();
    g_ModelViewTransform.Init(false);
    shaded.DrawShadow(nullptr);
    plain.DrawShadow(nullptr);
    EXPECT_EQ(g_ShadowZ, (std::vector<float>{0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(g_ModelLightDirection.z, 1.0f);
}

TEST_F(ModelBindingTest, TheSampleObjectsLoadTheirModels) {
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    EXPECT_TRUE(Shown().empty());
    // Object 1 is on the away side and object 0 on the home side. The home list keeps 128, and the
    // away list shows 128 + 32 = 160.
    EngineObject* dromer = scene.GetObject(1);
    ASSERT_NE(dromer, nullptr);
    EXPECT_EQ(dromer->GetComponentCount(), 16);
    EXPECT_EQ(dromer->GetShadowVertexCount(), 4);
    // The away dromers' list moved its team colours, the home list kept them; the
    // drome took its night list.
    EXPECT_EQ(dromer->materials->materials[0].colourIndex, 160);
    EXPECT_EQ(dromer->materials->materials[1].colourIndex, 168);
    EXPECT_EQ(scene.GetObject(0)->materials->materials[0].colourIndex, 128);
    EXPECT_EQ(scene.GetObject(10)->materials->name, "ARNNIGHT");
    EXPECT_EQ(scene.GetObject(10)->materials->materials[1].backFace, 1);
}

}  // namespace
