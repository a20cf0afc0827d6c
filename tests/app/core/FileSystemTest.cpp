#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/FileSystem.h"
#include "tools/writers/TempDir.h"

namespace {

class InstallPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        warnings.clear();
        SetInstallPathWarningSink([](const char* message) { warnings.emplace_back(message); });
        writers::WriteFileText(dir.Path() / "Data/AnimData/AnimAssm.txt", "a");
        writers::WriteFileText(dir.Path() / "Data/enumIDs.h", "b");
        writers::WriteFileText(dir.Path() / "Data/Sounds/crowd.WAV", "c");
    }
    void TearDown() override { SetInstallPathWarningSink(nullptr); }

    std::string Root() const { return dir.Str() + "/"; }

    writers::TempDir dir;
    static inline std::vector<std::string> warnings;
};

TEST_F(InstallPathTest, FindsNamesWhateverTheirCase) {
    struct Case {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"Data/AnimData/AnimAssm.txt", "Data/AnimData/AnimAssm.txt"},
        {"data/animdata/animassm.txt", "Data/AnimData/AnimAssm.txt"},
        {"DATA/ENUMIDS.H", "Data/enumIDs.h"},
        {"Data/Sounds/crowd.wav", "Data/Sounds/crowd.WAV"},
        {"data/sounds", "Data/Sounds"},
        {"data/sounds/", "Data/Sounds/"},
        {"data//sounds/./CROWD.wav", "Data//Sounds/./crowd.WAV"},
        // What matches nothing keeps the case given; the folders before it are still found.
        {"data/NewSave.bin", "Data/NewSave.bin"},
        {"data/Missing/File.txt", "Data/Missing/File.txt"},
        {"nothing/at/All", "nothing/at/All"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveInstallPath(Root() + c.asked), Root() + c.found) << c.asked;
    }
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(ResolveInstallPath(""), "");
}

TEST_F(InstallPathTest, BackslashPathsAreResolvedToo) {
    std::string asked = Root() + "DATA\\animdata\\ANIMASSM.TXT";
    EXPECT_EQ(ResolveBackslashPath(asked.c_str()), Root() + "Data/AnimData/AnimAssm.txt");
}

TEST_F(InstallPathTest, NamesDifferingOnlyInCaseGiveTheFirstInByteOrderAndAWarning) {
    writers::WriteFileText(dir.Path() / "Data/teams.cat", "lower");
    writers::WriteFileText(dir.Path() / "Data/TEAMS.CAT", "upper");
    writers::WriteFileText(dir.Path() / "Data/Teams.Cat", "mixed");
    writers::WriteFileText(dir.Path() / "plans/x.pbn", "1");
    writers::WriteFileText(dir.Path() / "Plans/y.pbn", "2");

    for (int round = 0; round < 2; ++round) {
        warnings.clear();
        EXPECT_EQ(ResolveInstallPath(Root() + "data/Teams.cat"), Root() + "Data/TEAMS.CAT");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("teams.cat"), std::string::npos);
        EXPECT_NE(warnings[0].find("Teams.Cat"), std::string::npos);
    }

    // The exact name wins without a scan, hence without a warning.
    warnings.clear();
    EXPECT_EQ(ResolveInstallPath(Root() + "Data/teams.cat"), Root() + "Data/teams.cat");
    EXPECT_TRUE(warnings.empty());

    // Folders too: "PLANS" picks "Plans", which holds no x.pbn.
    EXPECT_EQ(ResolveInstallPath(Root() + "PLANS/y.pbn"), Root() + "Plans/y.pbn");
    EXPECT_EQ(ResolveInstallPath(Root() + "PLANS/x.pbn"), Root() + "Plans/x.pbn");
    EXPECT_EQ(warnings.size(), 2u);
}

}  // namespace
