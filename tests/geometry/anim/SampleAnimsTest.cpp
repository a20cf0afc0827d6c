/*
 * Checks the animations of the written sample installation against its own plan symbols and plays
 * one of them to its end. SetUp writes the installation to the temporary folder and points the
 * global data and animation folders at it, which has to happen before a test calls LoadAssemblies.
 * One test compares the loaded assemblies with the symbol table, the other steps a player until it
 * stops.
 */
#include "plantools/SymbolTable.h"
#include "tests/geometry/anim/AnimFixture.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/SampleTexts.h"

namespace {

using namespace animtest;

// Replaces the small hand-written assemblies of the other player tests with a complete
// installation, and the fake symbols with real ones.
class SampleAnimsTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        writers::WriteSampleInstallation(tmp.Path());
        g_AppContext.dataFolder = PathString((tmp.Str() + "\\Data\\").c_str());
        g_AppContext.animFolder = PathString((tmp.Str() + "\\Data\\AnimData").c_str());
        for (const auto& [id, text] : writers::SampleGameTexts())
            g_GameTextMap[static_cast<int32_t>(id)] = text;
        host->fakeSymbols = false;  // the symbols of the installation itself
    }
};

TEST_F(SampleAnimsTest, AssembliesBindAndAgreeWithThePlanSymbols) {
    LoadAssemblies();
    EXPECT_TRUE(ReporterCapture::Shown().empty()) << ReporterCapture::Last();
    ortex::SymbolTable symbols;
    ASSERT_TRUE(ortex::load_vocabulary(symbols, tmp.Str() + "/Data"));
    // An empty library would let the loop below pass without checking anything.
    ASSERT_GT(library.scripts->count, 0);
    for (int i = 0; i < library.scripts->count; ++i) {
        const AnimDB& a = *library.scripts->assemblies[i];
        const auto* symbol = symbols.find_symbol(a.name);
        ASSERT_NE(symbol, nullptr) << a.name;
        // A symbol's value is the assembly's index in the loaded list, so adding or reordering
        // assemblies on one side alone breaks the match.
        EXPECT_EQ(symbol->value, i) << a.name;
        for (int s = 0; s < a.segmentCount; ++s) EXPECT_NE(a.segments[s]->animation, nullptr) << a.name;
        for (int t = 0; t < a.triggerCount; ++t) EXPECT_GE(a.triggers[t]->value, 0) << a.name;
    }
    for (const char* name : {"AA_Skate_Std", "AA_Skatefast", "AA_LimpSkate", "AA_LimpSpeed", "AA_Check",
                             "AA_Throw", "AA_Fall"}) {
        EXPECT_NE(library.FindAssembly(name), nullptr) << name;
    }
}

TEST_F(SampleAnimsTest, TheDromerFallsAndGetsUp) {
    LoadAssemblies();
    // Sixteen components and the id 3, which is the target expected in the end message below.
    Owner dromer(16, 3);
    AnimPlayer player;
    player.Bind(&dromer);
    player.Play(library.FindAssembly("AA_Fall"));
    int ticks = 0;
    // The limit of 200 ticks ends the loop if the player stays in the playing state; the log check
    // then fails instead of the test hanging.
    while (player.GetState() == kAnimPlaying && ticks < 200) {
        player.Update();
        ++ticks;
    }
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], (Posted{3, kAnimEndMessage, 0, -1}));
    // Element 11 is the z translation of the root, its height.
    EXPECT_NEAR(dromer.components[0].local.GetMatrix()[11], 3.0f, 1e-4f);  // standing again
}

}  // namespace
