#include <gtest/gtest.h>

#include <string>

#include "geometry/models/ModelDatabase.h"
#include "render/gpu/TexturedVariants.h"
#include "tests/render/SampleDromeScene.h"
#include "tests/support/ReporterCapture.h"

namespace {

// The sample scene's objects, with the sample installation's textured models
// beside its shaded ones, and a palette whose every entry is a colour of its own.
class TexturedVariantTest : public testing::Test {
protected:
    void SetUp() override {
        m_savedData = g_AppContext.dataFolder;
        m_savedModels = g_AppContext.modelFolder;
        writers::WriteSampleModels(m_dir.Path());
        g_AppContext.dataFolder = (m_dir.Path().string() + "\\").c_str();
        g_AppContext.modelFolder = "elsewhere";
        PaletteEntry entries[256];
        for (int i = 0; i < 256; ++i)
            entries[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), kPaletteNormal};
        g_GameSingletons[GameSingletons::Palette].Get<CGPalette>()->SetEntries(0, 256, entries);
    }
    void TearDown() override {
        for (int i = 0; i < 12; ++i) RemoveTexturedVariant(m_scene.Object(i));
        g_AppContext.dataFolder = m_savedData;
        g_AppContext.modelFolder = m_savedModels;
    }
    static uint32_t TopColourWord(int index) {
        return 0xFF000000u | uint32_t(index) << 16 | uint32_t(255 - index) << 8 | uint32_t(index / 2);
    }

    sample_scene::Scene m_scene{64, 48, 12};
    writers::TempDir m_dir;
    PathString m_savedData, m_savedModels;
};

TEST_F(TexturedVariantTest, LoadedFromTheTexturedFolderWithTheRampTopColours) {
    sample_scene::Owner* away = m_scene.Object(1);  // an odd id: the second team
    // A material list no other test converts: the database lives as long as the process.
    LoadTexturedVariant(away, "DROMER", "AWAYKIT");
    EXPECT_STREQ(g_AppContext.modelFolder.c_str(), "elsewhere");
    const TexturedVariant* v = FindTexturedVariant(away);
    ASSERT_NE(v, nullptr);
    EXPECT_NE(v->model, away->model);
    EXPECT_EQ(v->stamp, -1);
    // Base 128 lies in the second team's range: moved by 32 to 160, whose ramp tops out at 167.
    EXPECT_EQ(uint32_t(v->materials->materials[0].colourIndex), TopColourWord(167));
    // Base 64 is in no team's range: its large ramp tops out at 79.
    EXPECT_EQ(uint32_t(v->materials->materials[2].colourIndex), TopColourWord(79));
    // A list is converted once, whoever uses it next.
    LoadTexturedVariant(m_scene.Object(0), "DROMER", "AWAYKIT");
    EXPECT_EQ(uint32_t(FindTexturedVariant(m_scene.Object(0))->materials->materials[0].colourIndex),
              TopColourWord(167));
    RemoveTexturedVariant(away);
    EXPECT_EQ(FindTexturedVariant(away), nullptr);
}

TEST_F(TexturedVariantTest, NoVariantWithoutAMatchingTexturedModel) {
    testsupport::ReporterCapture capture;
    sample_scene::Owner* player = m_scene.Object(2);
    LoadTexturedVariant(player, "NOSUCH", "");
    EXPECT_EQ(FindTexturedVariant(player), nullptr);
    // The rok's model has fewer components than a dromer.
    LoadTexturedVariant(player, "ROK", "");
    EXPECT_EQ(FindTexturedVariant(player), nullptr);
    LoadTexturedVariant(player, "null", "");
    EXPECT_EQ(FindTexturedVariant(player), nullptr);
}

TEST_F(TexturedVariantTest, ComponentsTakeTheVariantsGeometryPosedOncePerFrame) {
    sample_scene::Owner* player = m_scene.Object(4);
    LoadTexturedVariant(player, "DROMER", "");
    sample_scene::UpdateOwner(player);
    GpuModelDrawItem item;
    ASSERT_TRUE(GetTexturedVariant(&player->components[0], 7, &item));
    const TexturedVariant* v = FindTexturedVariant(player);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->stamp, 7);
    EXPECT_EQ(v->transforms.size(), size_t(player->componentCount));
    EXPECT_EQ(item.record, v->model->components[0][size_t(player->components[0].index)].get());
    EXPECT_EQ(item.materials, v->materials->materials.data());
    // The root is posed as the shaded root; the sample's variant has the same
    // pivots, so every component is.
    for (int k = 0; k < player->componentCount; ++k)
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(v->transforms[size_t(k)].matrix[i], player->components[k].world.matrix[i], 1e-4)
                << k << " " << i;
    // A second component in the same frame keeps the transforms already built.
    player->components[0].world.matrix[3] += 100.0f;
    ASSERT_TRUE(GetTexturedVariant(&player->components[1], 7, &item));
    EXPECT_NE(v->transforms[0].matrix[3], player->components[0].world.matrix[3]);
    ASSERT_TRUE(GetTexturedVariant(&player->components[1], 8, &item));
    EXPECT_EQ(v->transforms[0].matrix[3], player->components[0].world.matrix[3]);
    // The shaded owner's components are not the variant's business.
    EXPECT_FALSE(GetTexturedVariant(&m_scene.Object(5)->components[0], 8, &item));
}

}  // namespace
