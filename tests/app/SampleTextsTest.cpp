// The sample installation's texts and settings read through the program's
// own loaders.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppContext.h"
#include "app/GameOptions.h"
#include "app/GameText.h"
#include "app/Preferences.h"
#include "tests/support/SampleInstall.h"
#include "tests/support/SampleTexts.h"
#include "tests/support/TempDir.h"

using namespace testsupport;
namespace fs = std::filesystem;

TEST(SampleInstallation, TextsAndSettingsLoad) {
    TempDir dir;
    WriteSampleInstallation(dir.Path());

    ASSERT_TRUE(LoadGameTexts((dir.Str() + "/").c_str()));
    for (const auto& [id, text] : SampleGameTexts()) EXPECT_EQ(FindGameText(id), text) << id;
    EXPECT_TRUE(fs::exists(dir.Path() / "torvane_Yrra_strings.txt"));

    // Prefs.txt is passed as a bare name, so the working directory moves to the sample folder for
    // the read. The only ASSERT comes earlier, so its early return cannot leave the process there.
    const fs::path oldCwd = fs::current_path();
    fs::current_path(dir.Path());
    g_AppContext.dataFolder = PathString((dir.Str() + "/Data\\").c_str());
    const bool read = ReadPreferences("Prefs.txt");
    GameOptions options;
    // The working directory belongs to the whole process, so it goes back before dir is destroyed.
    fs::current_path(oldCwd);
    EXPECT_TRUE(read);
    EXPECT_STREQ(g_KeyConfigPath.c_str(), "Data\\DftKeybd.cfg");
    EXPECT_TRUE(g_TuningV2Flag);
    EXPECT_EQ(options.installLevel, 1);
    EXPECT_EQ(options.GetPeriodLength(), 300000);
    // This global outlives the test and would otherwise still name its temporary folder.
    g_AppContext.dataFolder.Clear();
}
