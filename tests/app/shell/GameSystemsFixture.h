#pragma once
// The game systems' files of the sample installation in a temporary folder,
// with the application's folders pointed at it for one test.
#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/SampleAnims.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/SampleSounds.h"
#include "tools/writers/SettingsFiles.h"
#include "tools/writers/TempDir.h"

namespace shelltest {

class GameSystemsFolder {
public:
    GameSystemsFolder() {
        const std::filesystem::path data = tmp.Path() / "Data";
        std::filesystem::create_directories(data);
        writers::WriteSampleSounds(tmp.Path());
        writers::WriteSampleGameConfig(data);
        writers::WriteSampleModels(data);
        writers::WriteSampleAnimations(data);
        writers::WriteSampleAnimationLists(data);
        writers::WritePlanSymbolFiles1999(data, /*keepExisting=*/true);
        writers::WriteSamplePlans(data / "Plans");
        writers::WriteQuobeIni(data / "quobe.ini");
        AppContext& app = g_AppContext;
        m_saved[0] = app.dataFolder, m_saved[1] = app.soundsFolder, m_saved[2] = app.modelFolder;
        m_saved[3] = app.plansFolder, m_saved[4] = app.animFolder;
        app.dataFolder = PathString((data.string() + "/").c_str());
        app.soundsFolder = PathString((data.string() + "/Sounds").c_str());
        app.modelFolder = MakeDataPath(app.dataFolder, "Models\\Mdlshd");
        app.plansFolder = MakeDataPath(app.dataFolder, "Plans");
        app.animFolder = MakeDataPath(app.dataFolder, "AnimData");
    }
    ~GameSystemsFolder() {
        AppContext& app = g_AppContext;
        app.dataFolder = m_saved[0], app.soundsFolder = m_saved[1], app.modelFolder = m_saved[2];
        app.plansFolder = m_saved[3], app.animFolder = m_saved[4];
    }
    GameSystemsFolder(const GameSystemsFolder&) = delete;
    GameSystemsFolder& operator=(const GameSystemsFolder&) = delete;

    writers::TempDir tmp;

private:
    PathString m_saved[5];
};

}  // namespace shelltest
