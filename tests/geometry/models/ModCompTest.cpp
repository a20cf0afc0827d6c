/*
 * Tests a model component from binding to drawing: its bounds, transforms, light values, the
 * software and GPU draw paths and the draw stack. Bind writes a model, loads it and initialises
 * the owner's components, after which a test changes transforms or flags and calls the step it
 * checks. Drawing and shading go through function pointers on the renderer, which the tests
 * replace with plain functions that record into globals. Those globals outlive a test, so the draw
 * tests clear them first.
 */
#include "tests/geometry/models/ModelFixture.h"

using namespace modeltest;
using writers::WbmModel;

namespace {

// Keeps one owner whose model, materials and component array have to be in place before a
// component is initialised, since Init is given the owner.
class ModCompTest : public ModelTest {
protected:
    // Loads the model and binds every component to the owner.
    void Bind(const WbmModel& m) {
        WriteModel(m);
        owner.model = db->LoadModel(m.name.c_str());
        ASSERT_NE(owner.model, nullptr);
        owner.materials = db->GetMaterialList(owner.model, nullptr);
        owner.componentCount = owner.model->header->componentCount;
        owner.components = std::make_unique<ModComp[]>(owner.componentCount);
        for (int i = 0; i < owner.componentCount; ++i) {
            ASSERT_TRUE(owner.components[i].Init(db, owner.model, &owner, i));
        }
    }
    ModComp& Comp(int i) { return owner.components[i]; }

    TestOwner owner;
};

TEST_F(ModCompTest, MissingLevelZeroRecordMeansNoGeometry) {
    WbmModel m = SimpleModel("TWO", 1, 2);
    // Takes away the record of component 1 while the model still describes two components.
    m.lods[0].pop_back();
    Bind(m);
    EXPECT_EQ(Comp(0).GetFlags(), 0);
    EXPECT_EQ(Comp(1).GetFlags(), kModCompNoGeometry);
    EXPECT_EQ(Comp(1).record, nullptr);
    ModComp unbound;
    // A set without a header cannot be bound, so Init returns false.
    LodSet headless;
    EXPECT_FALSE(unbound.Init(db, &headless, &owner, 0));
}

TEST_F(ModCompTest, SphereAndBoundsOfTheRecord) {
    WbmModel m = SimpleModel("BOX");
    m.lods[0][0].vertices = {{2, 2, 2}, {4, 2, 2}, {2, 6, 2}, {4, 6, 5}};
    Bind(m);
    // The centre is the mean of the vertices, not the middle of the box: z is (2 + 2 + 2 + 5) / 4
    // = 2.75, where the middle would be 3.5.
    EXPECT_FLOAT_EQ(Comp(0).sphereCentre.x, 3.0f);
    EXPECT_FLOAT_EQ(Comp(0).sphereCentre.y, 4.0f);
    EXPECT_FLOAT_EQ(Comp(0).sphereCentre.z, 2.75f);
    const ModCompBounds b = Comp(0).GetBounds();
    // The box starts from the origin, so it always holds it.
    EXPECT_EQ(b.valid, 1);
    EXPECT_EQ(b.min.x, 0.0f);
    EXPECT_EQ(b.min.y, 0.0f);
    EXPECT_EQ(b.min.z, 0.0f);
    EXPECT_EQ(b.max.x, 4.0f);
    EXPECT_EQ(b.max.y, 6.0f);
    EXPECT_EQ(b.max.z, 5.0f);
}

TEST_F(ModCompTest, InitAccumulatesThePivotAndReinitSetsIt) {
    WbmModel m = SimpleModel("PIV");
    m.descs[0].pivot = {1.0f, 2.0f, 3.0f};
    Bind(m);
    // Points into the component's own matrix, so the same pointer shows the result of every later
    // call.
    const float* t = Comp(0).local.GetMatrix();
    EXPECT_EQ(t[3], 1.0f);
    ASSERT_TRUE(Comp(0).Init(db, owner.model, &owner, 0));
    // Init adds the pivot to the translation already there, 1 + 1 in x and 3 + 3 in z. Reinit puts
    // the pivot in its place, so calling it twice still gives 1, 2 and 3.
    EXPECT_EQ(t[3], 2.0f);
    EXPECT_EQ(t[11], 6.0f);
    ASSERT_TRUE(Comp(0).Reinit(db, owner.model, 0));
    ASSERT_TRUE(Comp(0).Reinit(db, owner.model, 0));
    EXPECT_EQ(t[3], 1.0f);
    EXPECT_EQ(t[7], 2.0f);
    EXPECT_EQ(t[11], 3.0f);
}

TEST_F(ModCompTest, PendingPivotScaleIsAppliedOnce) {
    WbmModel m = SimpleModel("SCL");
    m.descs[0].pivotScale = {2.0f, 1.0f, 0.5f};
    Bind(m);
    ModComp& c = Comp(0);
    // Set after binding, because Init writes to the local translation too.
    c.local.SetTranslation(1.0f, 1.0f, 1.0f);
    c.SetFlags(kModCompPivotScalePending);
    TransformObject parent;
    c.UpdateTree(-1, &parent, 0);
    const float* w = c.world.GetMatrix();
    EXPECT_EQ(w[3], 2.0f);
    EXPECT_EQ(w[7], 1.0f);
    EXPECT_EQ(w[11], 0.5f);
    EXPECT_EQ(c.GetFlags() & kModCompPivotScalePending, 0);
    // The first update cleared the pending flag. If the scale were applied again, x would be 4
    // instead of 2.
    c.UpdateTransform(&parent);
    EXPECT_EQ(c.world.GetMatrix()[3], 2.0f);
}

// Root 0 links 1 and 2; 2 links back to 0 and on to 1, a loop a tree walk must not follow forever.
TEST_F(ModCompTest, TreeWalkComposesDownTheLinksAndStopsOnLoops) {
    WbmModel m = SimpleModel("TREE", 1, 3);
    m.descs[0].links = {1, 2};
    m.descs[1].links = {0, 2};
    m.descs[2].links = {0, 1};
    m.descs[1].pivot = {0, 0, 1};
    m.descs[2].pivot = {0, 0, 10};
    Bind(m);
    for (int i = 0; i < 3; ++i) {
        auto kids = std::make_unique<ModComp*[]>(2);
        // The children are plain pointers into the owner's component array, so that array must
        // stay where it is while they are in use. The component takes over the pointer list
        // itself.
        for (int k = 0; k < 2; ++k) kids[k] = &Comp(m.descs[i].links[k]);
        Comp(i).SetChildren(std::move(kids), 2);
    }
    TransformObject parent;
    parent.SetTranslation(5, 0, 0);
    Comp(0).UpdateTree(-1, &parent, 0);
    EXPECT_EQ(Comp(0).world.GetMatrix()[3], 5.0f);
    // Reached through 0 or through a chain of the loop; either way below the root.
    EXPECT_GE(Comp(1).world.GetMatrix()[11], 1.0f);
    // The height is 10 straight from the root, or 11 when component 1 with its pivot of 1 lies
    // between.
    EXPECT_GE(Comp(2).world.GetMatrix()[11], 10.0f);
}

// Globals, because the renderer takes a plain function pointer that cannot carry state. Both ends
// belong to the range.
int LitFirst = 100, LitLast = 131;
void TestLitRange(int* first, int* last) {
    *first = LitFirst;
    *last = LitLast;
}
// The colour plus its class, so that the class shows in the light value.
int ShadePlusClass(int shadeClass, float, int colour) {
    return colour + shadeClass;
}

TEST_F(ModCompTest, LightShadesOnlyTheLitRange) {
    renderer->litRange = TestLitRange;
    renderer->shadeIndex = ShadePlusClass;
    WbmModel m = SimpleModel("LIT");
    m.materials = {{0x01020396, 0.0f, 1.0f, 0.0f}, {104, 0.5f, 1.0f, 0.0f}};
    // Swapping two corners turns the normal over, so the same triangle gives one polygon facing
    // away from the light and one facing it.
    m.lods[0][0].polygons.push_back(writers::Face({0, 2, 1}, 1));  // facing down
    m.lods[0][0].polygons.push_back(writers::Face({0, 1, 2}, 1));  // facing up
    Bind(m);
    Comp(0).Light();
    ASSERT_NE(Comp(0).LightValues(), nullptr);
    EXPECT_TRUE(Comp(0).GetFlags() & kModCompLit);
    const uint32_t* v = Comp(0).LightValues();
    // Colour 0x96 lies outside the lit range: the whole index stays.
    EXPECT_EQ(v[0], 0x01020396u);
    // Down: 0.5 - 1 is below 0, class 0; up: 1.5, class 1. Each byte holds the shade.
    EXPECT_EQ(v[1], 104u * 0x01010101u);
    EXPECT_EQ(v[2], 105u * 0x01010101u);
    // The values can be read while the lit flag is set; clearing it makes the component unlit
    // again, and LightValues gives null.
    Comp(0).ClearFlags(kModCompLit);
    EXPECT_EQ(Comp(0).LightValues(), nullptr);
}

// Class 0 stands for a level of 0 or less, 1 for a level of 1 or more, and 2 for those between.
// The level itself is handed back uncut, as -0.5 and 1.5 show.
TEST(MaterialLight, ClassesAtTheEdges) {
    const Vec3 up{0, 0, 1};
    struct Case {
        float ambient;
        int shadeClass;
    };
    // With the default light straight down the normal, N.L = 1; diffuse 0 leaves the ambient.
    for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 1}, Case{0.5f, 2}, Case{-0.5f, 0}, Case{1.5f, 1}}) {
        Material m;
        m.ambient = c.ambient;
        // A value the calculation would not give, so that a level left unwritten is noticed.
        // Without a normal the level is meant to stay 7.
        float level = 7.0f;
        EXPECT_EQ(ComputeMaterialLight(&level, &m, &up), c.shadeClass) << c.ambient;
        EXPECT_EQ(level, c.ambient);
    }
    float level = 7.0f;
    Material m;
    EXPECT_EQ(ComputeMaterialLight(&level, &m, nullptr), 1);
    EXPECT_EQ(level, 7.0f);
}

// Records what the software path hands over.
std::vector<PolygonSortRecord> g_Drawn;
int g_SortCalls = 0;
// Stands in for the visibility test: 1 is a front face, -1 a back face drawn with its back
// material, and 0 a polygon to leave out.
int ClassifyFront(const PolygonSet&, const ModelPolygon& p, const TransformedVertex*, bool hasBack,
                  uint8_t* out) {
    *out = 0x10;
    // Polygons of material 1 face away.
    if (p.material == 1) return hasBack ? -1 : 0;
    return 1;
}
void RecordDraw(ModComp*, int count) {
    // The sort list is filled from entry 1 and read from the last entry down. The records are
    // copied, since the list is shared between draws.
    for (int i = count; i >= 1; --i) g_Drawn.push_back(*g_PolygonSortList[i]);
}
void CountSort(int) {
    ++g_SortCalls;
}

TEST_F(ModCompTest, SoftwareDrawHandsOverTheVisiblePolygons) {
    g_Drawn.clear();
    g_SortCalls = 0;
    renderer->classifyForDraw = ClassifyFront;
    renderer->drawPolygons = RecordDraw;
    renderer->sortPolygonsByDepth = CountSort;
    WbmModel m = SimpleModel("DRAW");
    // The last value of the second material names material 0 as its back face. That keeps polygon
    // 1 in the draw, although it faces away.
    m.materials = {{1, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, {3, 0, 0, 0}};
    auto& polys = m.lods[0][0].polygons;
    polys.push_back(writers::Face({0, 1, 2}, 1));  // back face with a back material
    // There are three materials, so index 7 has none and the polygon is dropped, leaving two
    // records.
    polys.push_back(writers::Face({0, 1, 2}, 7));  // no such material
    m.lods[0][0].flags = 0x20;
    Bind(m);
    // With a plain view transform the vertices come out with their own coordinates, which the last
    // two checks rely on.
    g_ModelViewTransform.Init(false);
    Comp(0).Draw();
    ASSERT_EQ(g_Drawn.size(), 2u);
    // Drawn last entry first; an affine product gives every w 1.0.
    EXPECT_EQ(g_Drawn[0].polygon, 1);
    EXPECT_EQ(g_Drawn[0].backFace, 1);
    EXPECT_EQ(g_Drawn[1].polygon, 0);
    EXPECT_EQ(g_Drawn[1].backFace, 0);
    EXPECT_EQ(g_Drawn[1].outcode, 0x10);
    for (const auto& d : g_Drawn) EXPECT_EQ(d.depth, 1.0f);
    EXPECT_EQ(g_SortCalls, 1);
    EXPECT_EQ(g_TransformedVertices[1].x, 2.0f);
    EXPECT_EQ(g_TransformedVertices[1].w, 1.0f);
}

std::vector<GpuModelDrawItem> g_Queued;
void RecordGpu(const GpuModelDrawItem& item) {
    g_Queued.push_back(item);
}
// Switches on every graphics flag but the one for textures, which is why the queued item is
// expected to be untextured.
bool AllFlags(int index) {
    return index != kFlagTextures;
}
bool On() {
    return true;
}

TEST_F(ModCompTest, GpuPathQueuesOneItemWithItsLights) {
    g_Queued.clear();
    renderer->hardwareRendererActive = On;
    renderer->queueGpuDraw = RecordGpu;
    renderer->graphicsFlag = AllFlags;
    Bind(SimpleModel("GPU", 1, 3));
    // Each Draw adds one item to the queue, so three components give three.
    for (int i = 0; i < 3; ++i) Comp(i).Draw();
    ASSERT_EQ(g_Queued.size(), 3u);
    EXPECT_TRUE(g_Queued[0].untextured);
    EXPECT_FALSE(g_Queued[0].drome);
    // Not the drome: the main light is 1 only when light 1 is the current direction.
    EXPECT_EQ(g_Queued[0].mainLight, 1);
    EXPECT_EQ(g_Queued[0].lightWeight[1], 1.0f);
    EXPECT_EQ(g_Queued[0].lightWeight[0], 0.4f);
    EXPECT_EQ(g_Queued[0].viewWorld[15], 1.0f);
}

TEST_F(ModCompTest, DromeComponentsTakeTheirLightsByPosition) {
    g_Queued.clear();
    renderer->hardwareRendererActive = On;
    renderer->queueGpuDraw = RecordGpu;
    // The owner's id decides how the lights are chosen, so this test binds a second owner by hand
    // instead of using the fixture's.
    TestOwner drome(kDromeObjectId);
    WbmModel m = SimpleModel("ARNDRO", 1, 3);
    WriteModel(m);
    drome.model = db->LoadModel("ARNDRO");
    drome.materials = db->GetMaterialList(drome.model, nullptr);
    drome.componentCount = 3;
    drome.components = std::make_unique<ModComp[]>(3);
    for (int i = 0; i < 3; ++i) {
        drome.components[i].Init(db, drome.model, &drome, i);
        drome.components[i].Draw();
    }
    ASSERT_EQ(g_Queued.size(), 3u);
    EXPECT_TRUE(g_Queued[0].drome);
    // The component's position in the model picks the main light: components 0, 1 and 2 take
    // lights 2, 0 and 1.
    EXPECT_EQ(g_Queued[0].mainLight, 2);
    EXPECT_EQ(g_Queued[1].mainLight, 0);
    EXPECT_EQ(g_Queued[2].mainLight, 1);
}

TEST_F(ModCompTest, DrawStackHoldsOneLessThanItsCapacity) {
    Bind(SimpleModel("STK"));
    // Entries are stored from index 1 and slot 0 stays unused, so a capacity of 3 holds two
    // components.
    TheDrawStack().Resize(3);
    TransformObject view;
    pushModComp(&Comp(0), &view);
    pushModComp(&Comp(0), &view);
    EXPECT_EQ(TheDrawStack().count, 2);
    EXPECT_EQ(TheDrawStack().entries[1].component, &Comp(0));
    EXPECT_EQ(FatalOf([&] { pushModComp(&Comp(0), &view); }), "STACK OVERFLOW in pushModComp!");
    // The refused push leaves the count as it was.
    EXPECT_EQ(TheDrawStack().count, 2);
}

TEST_F(ModCompTest, DrawStackDepthIsTheSphereNearSide) {
    WbmModel m = SimpleModel("DEP");
    m.lods[0][0].centre = {0, 2, 0};
    m.lods[0][0].radius = 1.5f;
    Bind(m);
    TheDrawStack().Resize(4);
    // The sphere centre at y = 2 moves to 12 in the world. The view makes its depth 12 + 3 = 15,
    // and taking off the radius of 1.5 gives the near side, 13.5.
    Comp(0).world.SetTranslation(0, 10, 0);
    TransformObject view;
    // Elements 8 to 11 are the third row, which gives the depth. The second row is left as it was,
    // so the side value is y itself, 12.
    float* v = view.GetMatrix();
    v[8] = 0, v[9] = 1, v[10] = 0, v[11] = 3;  // depth = y + 3
    pushModComp(&Comp(0), &view);
    EXPECT_FLOAT_EQ(TheDrawStack().entries[1].depth, 12.0f + 3.0f - 1.5f);
    EXPECT_FLOAT_EQ(TheDrawStack().entries[1].side, 12.0f);
}

}  // namespace
