#include <cctype>
#include <cstdio>

#include "tests/geometry/models/ModelFixture.h"

using namespace modeltest;
using writers::WbmComponent;
using writers::WbmModel;

namespace {

using ModelDatabaseTest = ModelTest;

TEST_F(ModelDatabaseTest, LoadsOnceWhateverTheCaseAndConvertsTheAngles) {
    WbmModel m = SimpleModel("BOXER");
    m.angles = {180.0f, 90.0f, 0.0f};
    WriteModel(m);
    LodSet* first = db->LoadModel("BOXER");
    ASSERT_NE(first, nullptr);
    // The file is gone: a second load in another case must come from the database.
    std::filesystem::remove(tmp.Path() / "Models" / "BOXER.wbm");
    EXPECT_EQ(db->LoadModel("boxer"), first);
    EXPECT_EQ(db->LoadCount(), 1);
    EXPECT_FLOAT_EQ(first->header->angles.x, 3.1415926f);
    EXPECT_FLOAT_EQ(first->header->angles.y, 1.5707963f);
    EXPECT_EQ(first->refCount, 0);
    EXPECT_TRUE(Shown().empty());
}

// A file whose inside name is another is found by the file, not read again
// for every object that names it.
TEST_F(ModelDatabaseTest, AModelWhoseInsideNameDiffersIsReadOnce) {
    WriteModel("SKATER", writers::ModelFileBytes(SimpleModel("INNER")));
    LodSet* first = db->LoadModel("SKATER");
    ASSERT_NE(first, nullptr);
    for (const char* name : {"SKATER", "skater", "Skater"}) EXPECT_EQ(db->LoadModel(name), first) << name;
    EXPECT_EQ(db->LoadCount(), 1);
    EXPECT_EQ(db->FindModel("INNER"), first);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ModelDatabaseTest, EveryTypeButTheDirectoryLoads) {
    for (int type : {0, 2, 3, 4}) {
        WbmModel m = SimpleModel("T" + std::to_string(type));
        m.type = type;
        WriteModel(m);
        EXPECT_NE(db->LoadModel(m.name.c_str()), nullptr) << type;
    }
    EXPECT_EQ(db->LoadCount(), 4);
}

struct Refusal {
    const char* label;
    std::function<std::vector<uint8_t>()> bytes;
    const char* message;  // %s is the path
};

std::vector<uint8_t> Edited(std::function<void(WbmModel&)> edit) {
    WbmModel m = SimpleModel("BAD");
    edit(m);
    return writers::ModelFileBytes(m);
}

std::vector<uint8_t> Cut(size_t size) {
    std::vector<uint8_t> b = writers::ModelFileBytes(SimpleModel("BAD"));
    b.resize(size);
    return b;
}

// The model header record with one 16-bit field overwritten.
std::vector<uint8_t> HeaderPatched(size_t at, int16_t value) {
    WbmModel m = SimpleModel("BAD");
    std::vector<uint8_t> b = writers::ModelFileBytes(m);
    const size_t header = 48 + 2 + 20;
    b[header + at] = static_cast<uint8_t>(value);
    b[header + at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    return b;
}

const Refusal kRefusals[] = {
    {"a DB directory", [] { return Edited([](WbmModel& m) { m.type = 1; }); },
     "Wrong Type in file %s. Expected database file - found DB directory."},
    {"a file shorter than its header", [] { return Cut(40); },
     "Wrong Type in file %s. Expected database file - found DB directory."},
    {"version 1.7.1", [] { return Edited([](WbmModel& m) { m.patch = 1; }); },
     "Wrong Version in model file %s."},
    {"version 2.0.0", [] { return Edited([](WbmModel& m) { m.major = 2, m.minor = 0; }); },
     "Wrong Version in model file %s."},
    {"version word 1", [] { return Edited([](WbmModel& m) { m.versionWord = 1; }); },
     "Wrong Version in model file %s."},
    {"no lod header", [] { return Cut(60); }, "Error reading Model Lod header!"},
    {"no levels of detail", [] { return Edited([](WbmModel& m) { m.lodCount = 0; }); },
     "Model BAD has 0 levels of detail!"},
    {"six levels of detail", [] { return Edited([](WbmModel& m) { m.lodCount = 6; }); },
     "Model BAD has 6 levels of detail!"},
    {"a header cut short", [] { return Cut(100); }, "Error initializing Model file %s!"},
    {"a header length of 3", [] { return HeaderPatched(0, 3); }, "Error initializing Model file %s!"},
    {"a descriptor beyond its record", [] { return HeaderPatched(98, 0x7000); },
     "Error initializing Model file %s!"},
    {"a negative descriptor offset", [] { return HeaderPatched(98, -2); },
     "Error initializing Model file %s!"},
    {"a negative component count", [] { return HeaderPatched(38, -1); }, "Error initializing Model file %s!"},
    {"a shadow block beyond its record", [] { return HeaderPatched(96, 0x7000); },
     "Error initializing Model file %s!"},
    {"a shadow vertex index beyond its vertices",
     [] {
         return Edited([](WbmModel& m) {
             m.shadow = writers::WbmShadow{
                 {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 0}, {writers::Face({0, 1, 3}, 0)}};
         });
     },
     "Error initializing Model file %s!"},
};

class RefusedModelTest : public ModelTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedModelTest, IsReportedAndNotAdded) {
    WriteModel("BAD", GetParam().bytes());
    EXPECT_EQ(db->LoadModel("BAD"), nullptr);
    // The file as the file layer found it.
    const std::string path = tmp.Str() + "/Models/BAD.wbm";
    char expected[512];
    std::snprintf(expected, sizeof expected, GetParam().message, path.c_str());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], expected);
    EXPECT_EQ(db->LoadCount(), 0);
    EXPECT_EQ(db->Models(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedModelTest, ::testing::ValuesIn(kRefusals), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.label; *c; ++c) name += std::isalnum(*c) ? *c : '_';
    return name;
});

TEST_F(ModelDatabaseTest, MissingFileIsReported) {
    EXPECT_EQ(db->LoadModel("NOWHERE"), nullptr);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "Model file " + tmp.Str() + "/Models/NOWHERE.wbm could not be opened!");
}

TEST_F(ModelDatabaseTest, SwitchDistancesCarryTheHysteresis) {
    WbmModel m = SimpleModel("FAR", 3);
    m.lodDistances = {7.0f, 100.0f, 200.0f, 300.0f, 400.0f};
    WriteModel(m);
    LodSet* model = db->LoadModel("FAR");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->switchOutSq[1], 11025.0f);
    EXPECT_EQ(model->switchBackSq[1], 9025.0f);
    EXPECT_EQ(model->switchOutSq[2], 42025.0f);
    EXPECT_EQ(model->switchBackSq[2], 38025.0f);
    // Beyond the level count nothing is set.
    EXPECT_EQ(model->switchOutSq[3], 0.0f);
    EXPECT_EQ(model->switchOutSq[0], 0.0f);
}

// Which level's record (by the x of its first vertex) ends up in each slot.
float SourceLevel(const LodSet* model, int lod, int component) {
    const ComponentRecord* r = model->components[lod][component].get();
    return r ? (r->vertices[0].x - 1.0f) / 10.0f : -1.0f;
}

struct Repair {
    const char* label;
    int levels;
    // Per level, the record bytes of that level's section.
    std::function<std::vector<std::vector<uint8_t>>(const WbmModel& m, int level)> section;
    std::vector<std::vector<float>> sources;  // per level, per component: the level it came from
};

std::vector<std::vector<uint8_t>> Records(const WbmModel& m, int level, std::vector<int> keep) {
    std::vector<std::vector<uint8_t>> out;
    for (int c : keep) out.push_back(writers::ComponentRecordBytes(m.lods[level][c]));
    return out;
}

// The record of a component whose last vertex index is one past its vertices.
std::vector<uint8_t> Damaged(const WbmModel& m, int level, int component) {
    WbmComponent bad = m.lods[level][component];
    bad.polygons[0].vertices[2] = 3;
    return writers::ComponentRecordBytes(bad);
}

const Repair kRepairs[] = {
    {"the next coarser level fills the gap first",
     3,
     [](const WbmModel& m, int l) {
         auto r = Records(m, l, {0, 1, 2});
         if (l == 1) r[2] = Damaged(m, 1, 2);
         return r;
     },
     {{0, 0, 0}, {1, 1, 2}, {2, 2, 2}}},
    {"without a coarser record the finer one",
     3,
     [](const WbmModel& m, int l) {
         if (l == 2) return Records(m, l, {0, 1});  // complete, though it lacks component 2
         auto r = Records(m, l, {0, 1, 2});
         if (l == 1) r[2] = Damaged(m, 1, 2);
         return r;
     },
     {{0, 0, 0}, {1, 1, 0}, {2, 2, -1}}},
    {"a second record of one slot is dropped",
     2,
     [](const WbmModel& m, int l) {
         auto r = Records(m, l, {0, 1, 2});
         if (l == 0) r[1] = writers::ComponentRecordBytes(m.lods[0][0]);  // slot 0 again
         return r;
     },
     {{0, 1, 0}, {1, 1, 1}}},
    {"a damaged record skips the rest of its section",
     2,
     [](const WbmModel& m, int l) {
         auto r = Records(m, l, {0, 1, 2});
         if (l == 1) r[1] = Damaged(m, 1, 1);
         return r;
     },
     {{0, 0, 0}, {1, 0, 0}}},
    {"a polygon offset past the record is damage",
     2,
     [](const WbmModel& m, int l) {
         auto r = Records(m, l, {0, 1, 2});
         if (l == 0) r[2][34] = 0x70;  // the first polygon's offset
         return r;
     },
     {{0, 0, 1}, {1, 1, 1}}},
};

class RepairTest : public ModelTest, public ::testing::WithParamInterface<Repair> {};

TEST_P(RepairTest, MissingComponentsAreCopiedFromTheNearestLevel) {
    const Repair& c = GetParam();
    WbmModel m = SimpleModel("REP", c.levels, 3);
    std::vector<uint8_t> bytes = writers::ModelPrefixBytes(m);
    for (int l = 0; l < c.levels; ++l) {
        const auto section = writers::ComponentSectionBytes(c.section(m, l));
        bytes.insert(bytes.end(), section.begin(), section.end());
    }
    WriteModel("REP", bytes);
    LodSet* model = db->LoadModel("REP");
    ASSERT_NE(model, nullptr);
    for (int l = 0; l < c.levels; ++l) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(SourceLevel(model, l, k), c.sources[l][k]) << "level " << l << " component " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RepairTest, ::testing::ValuesIn(kRepairs), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.label; *c; ++c) name += std::isalnum(*c) ? *c : '_';
    return name;
});

// The location the reports of a model file's body end with.
std::string InModel(const char* name) {
    const std::string path = g_AppContext.modelFolder.c_str() + std::string("\\") + name + ".wbm";
    return " (in \"" + ToForwardSlashPath(path.c_str()) + "\")";
}

// The window plays on with the model repaired and only logs the damage; a
// batch's results change with it, so there it is reported, once a file however
// often the file is loaded.
TEST_F(ModelDatabaseTest, ADamagedComponentIsABatchProblem) {
    const WbmModel m = SimpleModel("DMG", 2, 3);
    std::vector<uint8_t> bytes = writers::ModelPrefixBytes(m);
    for (int l = 0; l < 2; ++l) {
        auto records = Records(m, l, {0, 1, 2});
        records[1] = Damaged(m, l, 1);
        const auto section = writers::ComponentSectionBytes(records);
        bytes.insert(bytes.end(), section.begin(), section.end());
    }
    WriteModel("DMG", bytes);
    ASSERT_NE(db->LoadModel("DMG"), nullptr);
    EXPECT_TRUE(Shown().empty());

    SetBatchMode(true);
    for (int load = 0; load < 3; ++load) {
        g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
        db = TheModelDatabase();
        EXPECT_NE(db->LoadModel("DMG"), nullptr);
    }
    SetBatchMode(false);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Model component 1 of 3 is damaged" + InModel("DMG")});
}

// Every entry of a record's polygon table may name the same polygon of up to
// 32,767 vertices: a record of 70 KB whose 200 entries all name one such
// polygon would decode to 6.5 million indices. A polygon named twice is still
// well within what the record's bytes describe.
TEST_F(ModelDatabaseTest, APolygonNamedOverAndOverIsADamagedComponent) {
    for (const int named : {2, 200}) {
        SCOPED_TRACE(named);
        WbmModel m = SimpleModel("MANY");
        std::vector<int16_t> wide(32767);
        for (size_t k = 0; k < wide.size(); ++k) wide[k] = static_cast<int16_t>(k % 3);
        m.lods[0][0].polygons.assign(199, writers::Face({0, 1, 2}, 0));
        m.lods[0][0].polygons.push_back(writers::Face(wide, 0));
        std::vector<uint8_t> record = writers::ComponentRecordBytes(m.lods[0][0]);
        const size_t table = 34, last = table + 2 * 199;
        for (int i = 200 - named; i < 199; ++i) {
            record[table + 2 * size_t(i)] = record[last];
            record[table + 2 * size_t(i) + 1] = record[last + 1];
        }
        std::vector<uint8_t> bytes = writers::ModelPrefixBytes(m);
        const auto section = writers::ComponentSectionBytes({record});
        bytes.insert(bytes.end(), section.begin(), section.end());
        WriteModel("MANY", bytes);
        Shown().clear();
        SetBatchMode(true);
        g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
        db = TheModelDatabase();
        LodSet* model = db->LoadModel("MANY");
        SetBatchMode(false);
        ASSERT_NE(model, nullptr);
        if (named == 2) {
            EXPECT_TRUE(Shown().empty());
            ASSERT_NE(model->components[0][0], nullptr);
            EXPECT_EQ(model->components[0][0]->indices.size(), 198 * 3 + 2 * wide.size());
        } else {
            EXPECT_EQ(Shown(),
                      std::vector<std::string>{"Model component 0 of 1 is damaged" + InModel("MANY")});
        }
    }
}

TEST_F(ModelDatabaseTest, SectionTotalsThatDisagreeAreFatal) {
    WbmModel m = SimpleModel("SUM");
    std::vector<uint8_t> bytes = writers::ModelPrefixBytes(m);
    auto section = writers::ComponentSectionBytes({writers::ComponentRecordBytes(m.lods[0][0])});
    section[4] += 1;  // total bytes one too many
    bytes.insert(bytes.end(), section.begin(), section.end());
    WriteModel("SUM", bytes);
    const int recordBytes = static_cast<int>(writers::ComponentRecordBytes(m.lods[0][0]).size());
    EXPECT_EQ(FatalOf([&] { db->LoadModel("SUM"); }),
              "Component file totals error.\nRecord count expected: 1  found 1\nBytes expected: " +
                  std::to_string(recordBytes + 1) + " found " + std::to_string(recordBytes) + "!" +
                  InModel("SUM"));
    // A section whose counts are cut off.
    WriteModel("SUM2", writers::ModelPrefixBytes(SimpleModel("SUM2")));
    EXPECT_EQ(FatalOf([&] { db->LoadModel("SUM2"); }),
              "Read error loading component file record count!" + InModel("SUM2"));
}

TEST_F(ModelDatabaseTest, EmbeddedMaterialsCutShortAreFatal) {
    WbmModel m = SimpleModel("CUT");
    m.textures = {"W8x8"};
    const std::vector<uint8_t> whole = writers::ModelPrefixBytes(m);
    const size_t materialsAt = whole.size() - (1 + 16 + 16 + 22 + 2 + 16);
    struct Case {
        size_t keep;
        const char* message;
    };
    const Case cases[] = {
        {materialsAt, "Error reading Material List count for model CUT!"},
        {materialsAt + 10, "Error reading material file name for model CUT!"},
        {materialsAt + 20, "Error reading Material names for model CUT!"},
        {materialsAt + 40, "Error reading Materials for model CUT!"},
        {materialsAt + 56, "Error reading texture count for model CUT!"},
        {whole.size() - 1, "Error reading texture names for model CUT!"},
    };
    for (const Case& c : cases) {
        WriteModel("CUT", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(c.keep)));
        EXPECT_EQ(FatalOf([&] { db->LoadModel("CUT"); }), c.message + InModel("CUT")) << c.keep;
    }
    EXPECT_EQ(db->LoadCount(), 0);
}

TEST_F(ModelDatabaseTest, ZeroComponentsReadNoSections) {
    WbmModel m = SimpleModel("EMPTY");
    m.descs.clear();
    WriteModel(m);
    LodSet* model = db->LoadModel("EMPTY");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->components[0].empty());
}

TEST_F(ModelDatabaseTest, SharedBuffersCoverEveryLevel) {
    WbmModel m = SimpleModel("GROW", 2);
    // The coarse level is the larger one.
    m.lods[1][0].vertices.resize(9, {5, 5, 5});
    m.lods[1][0].polygons.resize(4, writers::Face({0, 1, 2}, 0));
    WriteModel(m);
    ASSERT_NE(db->LoadModel("GROW"), nullptr);
    EXPECT_EQ(g_TransformedVertices.size(), 9u);
    EXPECT_EQ(g_PolygonSortRecords.size(), 4u);
    EXPECT_EQ(g_PolygonSortList.size(), 5u);
    db->Clear();
    EXPECT_TRUE(g_TransformedVertices.empty());
}

TEST_F(ModelDatabaseTest, FaceNormalsAreRecomputed) {
    WbmModel m = SimpleModel("NORM");
    m.lods[0][0].vertices.push_back({3, 0, 0});
    m.lods[0][0].polygons.push_back(writers::Face({0, 1, 3}, 0));  // collinear
    WriteModel(m);
    LodSet* model = db->LoadModel("NORM");
    ASSERT_NE(model, nullptr);
    const ComponentRecord& r = *model->components[0][0];
    EXPECT_EQ(r.polygons[0].normal.z, 1.0f);
    EXPECT_EQ(r.polygons[1].normal.x, 0.0f);
    EXPECT_EQ(r.polygons[1].normal.z, 0.0f);
}

TEST_F(ModelDatabaseTest, ReleasingTheLastReferenceDropsTheModel) {
    WriteModel(SimpleModel("ONE"));
    WriteModel(SimpleModel("TWO"));
    LodSet* one = db->LoadModel("ONE");
    LodSet* two = db->LoadModel("TWO");
    ASSERT_TRUE(one && two);
    MaterialList* list = db->GetMaterialList(two, nullptr);
    ++two->refCount;
    EXPECT_TRUE(db->ReleaseModel(two, list));
    EXPECT_EQ(db->FindModel("TWO"), nullptr);
    // The last model went: the next load appends behind the first again.
    WriteModel(SimpleModel("THREE"));
    LodSet* three = db->LoadModel("THREE");
    EXPECT_EQ(one->next.get(), three);
    EXPECT_FALSE(db->ReleaseModel(nullptr, nullptr));
    // A model the database does not hold is left alone.
    LodSet stray;
    stray.refCount = 1;
    EXPECT_FALSE(db->ReleaseModel(&stray, nullptr));
    EXPECT_EQ(stray.refCount, 1);
    // A list that is not the model's is fatal.
    MaterialList foreign;
    EXPECT_EQ(FatalOf([&] { db->ReleaseModel(one, &foreign); }), "Error deactivating texture for model ONE!");
}

}  // namespace

namespace {

struct LinkShape {
    const char* what;
    std::vector<std::vector<int16_t>> links;  // by component; descriptor ids are the component numbers
    std::vector<std::vector<int16_t>> kept;
};

// A walk follows every link but the one back to the component it came from:
// links that reach a component twice double the walk at each level (30
// levels never end). They form a tree, or those past one are left out and the
// model is reported damaged.
const LinkShape kLinkShapes[] = {
    {"a chain linked both ways", {{1}, {0, 2}, {1}}, {{1}, {0, 2}, {1}}},
    {"a tree linked one way", {{1, 2}, {3}, {}, {}}, {{1, 2}, {3}, {}, {}}},
    {"each linked twice to the next", {{1, 1}, {2, 2}, {}}, {{1}, {2}, {}}},
    {"a ring", {{1, 2}, {2}, {0}}, {{1}, {2}, {}}},
    {"a link to itself", {{0, 1}, {}}, {{1}, {}}},
    {"two parents", {{1, 2}, {3}, {3}, {}}, {{1, 2}, {3}, {}, {}}},
    {"a loop apart from the root", {{}, {2}, {1}}, {{}, {2}, {1}}},
    {"a loop of three apart from the root", {{}, {2}, {3}, {1}}, {{}, {2}, {3}, {}}},
    // The walk cuts the root's links 1 to 4, then its child's, then the
    // root's seventh: each component's links cut by its own link numbers,
    // never the seventh of a list already cut to three.
    {"cuts on both sides of a child's", {{2, 2, 2, 2, 2, 1, 2}, {2}, {}, {}, {}}, {{2, 1}, {}, {}, {}, {}}},
};

class ComponentLinksTest : public ModelTest, public ::testing::WithParamInterface<LinkShape> {};

TEST_P(ComponentLinksTest, FormATreeOrAreCut) {
    const LinkShape& shape = GetParam();
    WbmModel m = SimpleModel("LINKS", 1, static_cast<int>(shape.links.size()));
    for (size_t c = 0; c < shape.links.size(); ++c) m.descs[c].links = shape.links[c];
    WriteModel(m);
    SetBatchMode(true);
    LodSet* model = db->LoadModel("LINKS");
    SetBatchMode(false);
    ASSERT_NE(model, nullptr);
    std::vector<std::vector<int16_t>> kept;
    for (const auto& d : model->header->descs) kept.push_back(d.linkIds);
    EXPECT_EQ(kept, shape.kept);
    if (kept == shape.links) {
        EXPECT_TRUE(Shown().empty());
    } else {
        EXPECT_EQ(Shown(),
                  std::vector<std::string>{"Model LINKS: its component links do not form a tree; the "
                                           "links that reach a component a second time are left out" +
                                           InModel("LINKS")});
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ComponentLinksTest, ::testing::ValuesIn(kLinkShapes), [](const auto& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace

// Descriptors may share their bytes: 1,000 components naming one descriptor of
// 32,767 links would hold 32 million links. Past two a component, none is kept.
TEST_F(ModelDatabaseTest, SharedDescriptorsHoldAtMostTwoLinksAComponent) {
    WbmModel m = SimpleModel("SHARED", 1, 2);
    m.descs[0].links = std::vector<int16_t>(32767, 1);
    m.descs[1].id = 1;
    std::vector<uint8_t> bytes = writers::ModelPrefixBytes(m);
    // Every component's entry of the descriptor table names the first descriptor.
    constexpr size_t kHeaderAt = 48 + 2 + 20, kTable = kHeaderAt + 98;
    bytes[kTable + 2] = bytes[kTable];
    bytes[kTable + 3] = bytes[kTable + 1];
    const auto section = writers::ComponentSectionBytes(Records(m, 0, {0, 1}));
    bytes.insert(bytes.end(), section.begin(), section.end());
    WriteModel("SHARED", bytes);
    SetBatchMode(true);
    LodSet* model = db->LoadModel("SHARED");
    SetBatchMode(false);
    ASSERT_NE(model, nullptr);
    size_t links = 0;
    for (const auto& d : model->header->descs) links += d.linkIds.size();
    EXPECT_LE(links, 4u);
    EXPECT_EQ(Shown().size(), 1u);
}

// Links and shadow vertices name components by descriptor id: the first
// component of an id, found by the model's index.
TEST_F(ModelDatabaseTest, ComponentsAreFoundByIdThroughTheIndex) {
    WbmModel m = SimpleModel("IDS", 1, 4);
    m.descs[0].id = 7;
    m.descs[1].id = -3;
    m.descs[2].id = 7;
    m.descs[3].id = 12;
    WriteModel(m);
    LodSet* model = db->LoadModel("IDS");
    ASSERT_NE(model, nullptr);
    const struct {
        int16_t id;
        int index;
    } cases[] = {{7, 0}, {-3, 1}, {12, 3}, {0, -1}, {8, -1}};
    for (const auto& c : cases) EXPECT_EQ(ComponentIndexOfId(*model->header, c.id), c.index) << c.id;
}
