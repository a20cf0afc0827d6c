/*
 * Covers material files, the lists and textures made from them, and the fitting of texture
 * coordinates to a loaded texture's width. Table cases feed text to ReadMaterialText and compare
 * its result, its messages and the parsed values. The list tests go through the model database,
 * where lists and textures are shared by name and counted by reference, so the order of acquiring
 * and releasing matters. The fitting cases load a small model, run FitTextureCoords once and
 * compare both levels of detail.
 */
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "base/InstallDoor.h"
#include "base/LoadBudget.h"
#include "tests/geometry/models/ModelFixture.h"

using namespace modeltest;
using writers::WbmModel;

namespace {

// One text for the parser. The messages have to match in full and in order, and an empty check
// means that the parsed values are not looked at.
struct MaterialCase {
    const char* label;
    std::string text;
    bool ok;
    std::vector<std::string> messages;
    std::function<void(const std::vector<Material>&, const std::vector<std::string>&)> check;
};

// The running number makes the names differ: "newmtl m" with 256 gives m0 to m255.
std::string Repeat(const std::string& line, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += line + std::to_string(i) + "\r\n";
    return text;
}

// The parser goes on after a bad line, which is why one text can yield seven messages, and the
// result is false if a line was in error. How much a bad line changes depends on the error: a
// component of 300 still replaces colour 99 with 0, while ramp code r9 leaves 99 in place. The
// last two cases stand on either side of the limit of 255 materials.
const MaterialCase kMaterialCases[] = {
    {"a whole material",
     "# comment\r\nnewmtl hull\r\n\r\nCp 140\r\nCa 0.25\r\ncd 0.5\r\nCE 0.125\r\ntx Steel\r\nother words\r\n",
     true,
     {},
     [](const auto& m, const auto& tex) {
         // The mixed spellings "cd" and "CE" show that keywords ignore case. Texture indices count
         // from 1, with 0 for none, while back faces count from 0, with -1 for none.
         ASSERT_EQ(m.size(), 1u);
         EXPECT_EQ(m[0].colourIndex, 140);
         EXPECT_EQ(m[0].ambient, 0.25f);
         EXPECT_EQ(m[0].diffuse, 0.5f);
         EXPECT_EQ(m[0].emittance, 0.125f);
         EXPECT_EQ(m[0].textureIndex, 1);
         EXPECT_EQ(m[0].backFace, -1);
         EXPECT_EQ(tex, std::vector<std::string>{"Steel"});
     }},
    {"texture names that differ in case share a slot",
     "newmtl a\ntx Rust\nnewmtl b\ntx RUST\nnewmtl c\ntx Chrome\n",
     true,
     {},
     [](const auto& m, const auto& tex) {
         // RUST finds the slot of Rust and adds no name, so Chrome gets slot 2 and the list ends
         // with two entries.
         EXPECT_EQ(m[0].textureIndex, 1);
         EXPECT_EQ(m[1].textureIndex, 1);
         EXPECT_EQ(m[2].textureIndex, 2);
         EXPECT_EQ(tex.size(), 2u);
     }},
    {"a material can be its own back face",
     "newmtl front\nnewmtl Self\nbf self\n",
     true,
     {},
     [](const auto& m, const auto&) { EXPECT_EQ(m[1].backFace, 1); }},
    {"a colour component over 255 still sets the index",
     "newmtl a\nCp 99\nCr 10 20 300\n",
     false,
     {"Material File Error reading color for: a Cr 10 20 300!"},
     [](const auto& m, const auto&) { EXPECT_EQ(m[0].colourIndex, 0); }},
    {"a negative colour component is out of range",
     "newmtl a\nCr 10 -1 30 r8\n",
     false,
     {"Material File Error reading color for: a Cr 10 -1 30 r8!"},
     nullptr},
    {"a bad ramp code leaves the index",
     "newmtl a\nCp 99\nCr 10 20 30 r9\n",
     false,
     {"Material File Error bad ramp code for: a Cr 10 20 30 r9!"},
     [](const auto& m, const auto&) { EXPECT_EQ(m[0].colourIndex, 99); }},
    {"a short colour line",
     "newmtl a\nCr 10 20\n",
     false,
     {"Material File Error reading color for: a Cr 10 20!"},
     nullptr},
    {"unreadable values",
     "newmtl a\nCp x\nCa y\nCd z\ntx\nbf\nbf nobody\nnewmtl\n",
     false,
     {"Material File Error reading color index for: a Cp x!",
      "Material File Error reading ambient coeff for: a Ca y!",
      "Material File Error reading disfuse coeff for: a Cd z!",
      "Material File Error decoding texture name for: a tx!",
      "Material File Error decoding backface material name for: a bf!",
      "Material File Error backface material name - not found for: a!",
      "Material File Error reading material name: newmtl!"},
     nullptr},
    {"names of sixteen characters are too long",
     "newmtl abcdefghijklmnop\ntx ABCDEFGHIJKLMNOP\n",
     false,
     {"material name abcdefghijklmnop > 16 too long!",
      "texture name ABCDEFGHIJKLMNOP > 16 too long for: abcdefghijklmno!"},
     [](const auto& m, const auto& tex) {
         // The material name is kept but cut to fifteen characters, as the second message shows.
         // The texture name is refused altogether, so it takes no slot.
         EXPECT_EQ(m[0].textureIndex, 0);
         EXPECT_TRUE(tex.empty());
     }},
    {"keywords before the first material are ignored",
     "Cp 12\ntx Lost\nnewmtl a\n",
     true,
     {"Material File Error: Cp 12 before the first newmtl!",
      "Material File Error: tx Lost before the first newmtl!"},
     [](const auto& m, const auto& tex) {
         // These lines are reported but do not make the result false, and Lost takes no texture
         // slot.
         EXPECT_EQ(m[0].colourIndex, 0);
         EXPECT_TRUE(tex.empty());
     }},
    {"a line over 120 characters",
     "newmtl a\n" + std::string(121, 'x') + "\n",
     false,
     {"Read error: Material file line > 120 characters!", "Read error: Material file line > 120 characters!"},
     nullptr},
    {"256 materials",
     Repeat("newmtl m", 256),
     false,
     {"Material File Error: Material Count > 255:: 256!"},
     nullptr},
    {"255 materials", Repeat("newmtl m", 255), true, {}, nullptr},
};

class MaterialFileTest : public ModelTest, public ::testing::WithParamInterface<MaterialCase> {};

TEST_P(MaterialFileTest, ParsesAndReports) {
    const MaterialCase& c = GetParam();
    std::vector<Material> materials;
    std::vector<std::string> names, textures;
    EXPECT_EQ(ReadMaterialText(c.text, materials, names, textures), c.ok);
    EXPECT_EQ(Shown(), c.messages);
    // Calling an empty std::function would throw, so cases without a check are passed over.
    if (c.check) c.check(materials, textures);
}

// GoogleTest takes only letters, digits and underscores in these names, so "a whole material"
// becomes a_whole_material. Two labels must not turn into the same name.
INSTANTIATE_TEST_SUITE_P(Texts, MaterialFileTest, ::testing::ValuesIn(kMaterialCases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.label; *c; ++c) name += std::isalnum(*c) ? *c : '_';
    return name;
});

using MaterialListTest = ModelTest;

// An unreadable emittance ends the load at once, unlike the ambient and diffuse values, whose
// errors are reported while parsing goes on.
TEST_F(MaterialListTest, UnreadableEmittanceIsFatal) {
    std::vector<Material> m;
    std::vector<std::string> n, t;
    EXPECT_EQ(FatalOf([&] { ReadMaterialText("newmtl a\nCe bright\n", m, n, t); }),
              "Material File Error reading emittance coeff for: a Ce bright!");
}

// Follows the reference counts of one material list and of two textures, one of which the model's
// embedded list uses too.
TEST_F(MaterialListTest, ListsAndTexturesAreCountedAndReleased) {
    WbmModel m = SimpleModel("CAR");
    m.materials = {{128, 0.5f, 0.5f, 0.0f, 1}};
    m.textures = {"W64x64"};
    WriteModel(m);
    WriteMaterials("NIGHT", "newmtl a\ntx w64X64\nnewmtl b\ntx W32x32\n");
    LodSet* model = db->LoadModel("CAR");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->materialList->name, "CAR");
    MaterialList* first = db->GetMaterialList(model, "night");
    MaterialList* again = db->GetMaterialList(model, "NIGHT");
    EXPECT_EQ(first, again);
    // Asking again under another case raises the count of the same list, which keeps the spelling
    // of the first request.
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(first->name, "night");
    // The embedded list's texture is shared by the file's first material.
    EXPECT_EQ(first->materials[0].texture, model->materialList->materials[0].texture);
    EXPECT_EQ(first->materials[0].texture->refCount, 2);
    // Two loads for three uses: w64X64 was found under the name W64x64.
    EXPECT_EQ(TextureLog(), (std::vector<std::string>{"load W64x64", "load W32x32"}));

    // The first release takes the count from 2 to 1, so the list stays on the model's chain. The
    // second takes it to 0 and unlinks it.
    EXPECT_TRUE(db->ReleaseMaterialList(model, first));
    EXPECT_EQ(model->materialList->next.get(), first);
    EXPECT_TRUE(db->ReleaseMaterialList(model, first));
    EXPECT_EQ(model->materialList->next, nullptr);
    // The 32-wide texture had no other user; the 64-wide one keeps the embedded list's reference.
    EXPECT_EQ(TextureLog().back(), "unload");
    ASSERT_NE(db->Textures(), nullptr);
    EXPECT_EQ(db->Textures()->refCount, 1);
    EXPECT_EQ(db->Textures()->next, nullptr);
    // The list has left the chain, so a third release finds nothing to count down.
    EXPECT_FALSE(db->ReleaseMaterialList(model, first));
}

// Every line is a step of the load's work, and a name is found by its
// spelling, not by a walk of those before it.
TEST_F(MaterialListTest, LinesAreCountedAndNamesFoundWhateverTheirCase) {
    constexpr int kNames = 20000;
    std::string text = "newmtl first\nnewmtl second\n";
    for (int i = 0; i < kNames; ++i) text += "tx T" + std::to_string(i) + "\n";
    text += "tx t7\nbf FIRST\n";
    std::vector<Material> materials;
    std::vector<std::string> names, textures;
    ScopedLoadBudget budget(text.size());
    EXPECT_TRUE(ReadMaterialText(text, materials, names, textures));
    // 20000 texture lines, two newmtl lines, the repeated texture and the back face make 20004
    // steps at least.
    EXPECT_GE(budget.Steps(), uint64_t(kNames + 4));
    ASSERT_EQ(textures.size(), size_t(kNames));
    ASSERT_EQ(materials.size(), 2u);
    // T0 takes slot 1, so T7 has slot 8, and "tx t7" finds it there without adding a name.
    EXPECT_EQ(materials[1].textureIndex, 8);
    EXPECT_EQ(materials[1].backFace, 0);
}

// A material file named many ways (another folder's link, "./", a hard link)
// is parsed once a run: its one complaint is said once.
TEST_F(MaterialListTest, AFileNamedManyWaysIsParsedOnce) {
    // Files remembered by an earlier test would hide the parse counted here. The reset at the end
    // keeps this test's files from the next one.
    door::Reset();
    WriteModel(SimpleModel("CAR"));
    WriteMaterials("KIT", "Cp 3\nnewmtl a\ntx W8x8\n");
    const std::filesystem::path folder = tmp.Path() / "Models";
    ASSERT_EQ(::link((folder / "KIT.mat").c_str(), (folder / "HARD.mat").c_str()), 0);
    // The link points to its own folder, so kits\KIT leads back to Models/KIT.mat.
    std::filesystem::create_directory_symlink(".", folder / "kits");
    // A file changed a moment ago may change again unseen: only older ones are kept.
    std::filesystem::last_write_time(folder / "KIT.mat",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    LodSet* model = db->LoadModel("CAR");
    ASSERT_NE(model, nullptr);
    // Drops what loading the model may have reported, so that the final comparison sees the
    // messages of the material file alone.
    Shown().clear();
    for (const char* name : {"KIT", "./KIT", "kits\\KIT", "HARD", "kits\\.\\hard"}) {
        MaterialList* list = db->GetMaterialList(model, name);
        ASSERT_NE(list, nullptr) << name;
        // A list that comes from the remembered parse still has to be complete, with its one
        // material and a live texture.
        ASSERT_EQ(list->count, 1) << name;
        EXPECT_NE(list->materials[0].texture, nullptr) << name;
    }
    EXPECT_EQ(Shown(), std::vector<std::string>{"Material File Error: Cp 3 before the first newmtl!"});
    door::Reset();
}

// Removal is refused for a node that still has a user and for one that was not acquired from the
// database. Releasing the last reference is what takes a node off the chain.
TEST_F(MaterialListTest, TextureRemovalChecksTheChain) {
    TextureListNode* node = db->AcquireTexture("W8x8");
    EXPECT_FALSE(db->RemoveTexture(node));
    TextureListNode stray;
    EXPECT_FALSE(db->RemoveTexture(&stray));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Can't deactivate active texture item!",
                                                 "DeActivating inactive texture!"}));
    EXPECT_TRUE(db->ReleaseTexture(node));
    EXPECT_EQ(db->Textures(), nullptr);
    EXPECT_FALSE(db->ReleaseTexture(nullptr));
}

// A file that cannot be opened and one that fails to parse give different messages. "Cp x" is just
// a reported error to ReadMaterialText; GetMaterialList turns its false result into a fatal one.
TEST_F(MaterialListTest, MissingOrBrokenMaterialFilesAreFatal) {
    WriteModel(SimpleModel("CAR"));
    WriteMaterials("BROKEN", "newmtl a\nCp x\n");
    LodSet* model = db->LoadModel("CAR");
    const std::string folder = tmp.Str() + "/Models";
    EXPECT_EQ(FatalOf([&] { db->GetMaterialList(model, "NONE"); }),
              "MaterialList File " + folder + "/NONE.mat in model directory could not be opened!");
    EXPECT_EQ(FatalOf([&] { db->GetMaterialList(model, "BROKEN"); }),
              "materialList File  " + folder + "/BROKEN.mat in model directory could not be initialized!");
}

TEST_F(MaterialListTest, EmbeddedTextureIndexBeyondTheNamesIsDropped) {
    WbmModel m = SimpleModel("CAR");
    // Index 2 counts from 1 and asks for a second name, but the model has one. The material stays,
    // without a texture.
    m.materials = {{128, 0.5f, 0.5f, 0.0f, 2}};
    m.textures = {"W8x8"};
    WriteModel(m);
    LodSet* model = db->LoadModel("CAR");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->materialList->materials[0].texture, nullptr);
    EXPECT_EQ(Shown().size(), 1u);
}

// One textured quad whose coordinates were fitted to `tag`, under a texture W<width>x<height>.
struct FitCase {
    const char* label;
    // The largest coordinate the values were made for, which is the width less one once they are
    // fitted.
    int16_t tag;
    std::string texture;
    std::vector<std::array<float, 2>> coords;
    std::vector<std::array<float, 2>> fitted;
    int16_t tagAfter;
};

// Both u and v are scaled by (width - 1) / tag. With tag 126 and W64x32 the factor is 63 / 126 =
// 0.5. The u of -6 becomes -3 and wraps to -3 + 63 = 60, and 140 becomes 70 and is cut to 63. The
// v of 80 becomes 40 and is cut to 31, and -2 becomes -1 and wraps to 30. A tag that already
// equals the width less one leaves even 300 and -7 as they are.
const FitCase kFits[] = {
    {"tag 127 scales by 255 / 127",
     127,
     "W256x128",
     {{127, 63.5f}, {0, 0}, {1, 1}, {2, 2}},
     {{255, 127}, {0, 0}, {255.0f / 127, 255.0f / 127}, {510.0f / 127, 510.0f / 127}},
     255},
    {"tag 255 is already fitted",
     255,
     "W256x128",
     {{300, -7}, {1, 1}, {2, 2}, {3, 3}},
     {{300, -7}, {1, 1}, {2, 2}, {3, 3}},
     255},
    {"below 0 wraps, beyond the size clamps",
     126,
     "W64x32",
     {{-6, 80}, {140, -2}, {2, 2}, {4, 4}},
     {{60, 31}, {63, 30}, {1, 1}, {2, 2}},
     63},
    {"a failed texture is skipped",
     127,
     "missing",
     {{127, 1}, {0, 0}, {1, 1}, {2, 2}},
     {{127, 1}, {0, 0}, {1, 1}, {2, 2}},
     127},
    {"a zero tag is not divided by",
     0,
     "W64x64",
     {{5, 5}, {0, 0}, {1, 1}, {2, 2}},
     {{5, 5}, {0, 0}, {1, 1}, {2, 2}},
     0},
};

class FitTest : public ModelTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, CoordinatesFollowTheLoadedWidth) {
    const FitCase& c = GetParam();
    WbmModel m = SimpleModel("TEX", 2);
    m.materials = {{128, 0.5f, 0.5f, 0.0f, 1}};
    m.textures = {c.texture};
    for (auto& lod : m.lods) {
        writers::WbmComponent& r = lod[0];
        // The quad needs a fourth corner besides the vertices the simple model brings.
        r.vertices.push_back({0, 1, 1});
        r.texCoords = c.coords;
        writers::WbmPolygon p = writers::Face({0, 1, 2, 3}, 0);
        p.flags = 0x20;
        p.tex = {0, 1, 2, 3};
        p.textureTag = c.tag;
        // A shared coordinate must be scaled once, not once for each polygon: with tag 127 a
        // second pass would turn 1 into about 4.03 instead of 2.01. Both polygons still have to
        // get the new tag.
        r.polygons = {p, p};  // the second polygon shares every coordinate
    }
    WriteModel(m);
    LodSet* model = db->LoadModel("TEX");
    ASSERT_NE(model, nullptr);
    // No material file was written here, so a null name can only give the list embedded in the
    // model.
    MaterialList* list = db->GetMaterialList(model, nullptr);
    FitTextureCoords(0, model, list);
    for (int l = 0; l < 2; ++l) {
        const ComponentRecord& r = *model->components[l][0];
        for (size_t k = 0; k < c.fitted.size(); ++k) {
            EXPECT_FLOAT_EQ(r.texCoords[k].u, c.fitted[k][0]) << l << " " << k;
            EXPECT_FLOAT_EQ(r.texCoords[k].v, c.fitted[k][1]) << l << " " << k;
        }
        EXPECT_EQ(r.polygons[0].textureTag, c.tagAfter);
        EXPECT_EQ(r.polygons[1].textureTag, c.tagAfter);
    }
    // Of these cases, the zero tag alone is reported. The failed texture is passed over in
    // silence.
    EXPECT_EQ(Shown().size(), c.tag == 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Coordinates, FitTest, ::testing::ValuesIn(kFits), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.label; *c; ++c) name += std::isalnum(*c) ? *c : '_';
    return name;
});

}  // namespace
