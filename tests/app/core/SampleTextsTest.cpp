// The sample installation's texts and settings read through the program's
// own loaders.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/GameOptions.h"
#include "app/core/GameText.h"
#include "app/core/Preferences.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/SampleTexts.h"
#include "tools/writers/TempDir.h"

using namespace writers;
namespace fs = std::filesystem;

TEST(SampleInstallation, TextsAndSettingsLoad) {
    TempDir dir;
    WriteSampleInstallation(dir.Path());

    // A failure here ends the test before the working folder is changed, so there is no folder to
    // put back.
    ASSERT_TRUE(LoadGameTexts((dir.Str() + "/").c_str()));
    for (const auto& [id, text] : SampleGameTexts()) EXPECT_EQ(FindGameText(id), text) << id;
    EXPECT_TRUE(fs::exists(dir.Path() / "torvane_Yrra_strings.txt"));

    const fs::path oldCwd = fs::current_path();
    // ReadPreferences runs and the GameOptions object is built with the installation as working
    // folder. Their results are kept and checked once the old folder is back.
    fs::current_path(dir.Path());
    g_AppContext.dataFolder = PathString((dir.Str() + "/Data\\").c_str());
    const bool read = ReadPreferences("Prefs.txt");
    GameOptions options;
    fs::current_path(oldCwd);
    EXPECT_TRUE(read);
    EXPECT_STREQ(g_KeyConfigPath.c_str(), "Data\\DftKeybd.cfg");
    EXPECT_TRUE(g_TuningV2Flag);
    EXPECT_EQ(options.installLevel, 1);
    EXPECT_EQ(options.GetPeriodLength(), 300000);
    // The data folder is a global that later tests in the same process would see.
    g_AppContext.dataFolder.Clear();
}
