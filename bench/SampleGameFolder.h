#pragma once
// The sample installation's game files in a temporary folder, with the
// application's data, model and plan folders pointed at it while it lives:
// a Sceneman reads its team catalog when it is made.
#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "tests/support/SampleMatchGame.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/TempDir.h"

class SampleGameFolder {
public:
    SampleGameFolder() {
        const std::filesystem::path data = m_dir.Path() / "Data";
        std::filesystem::create_directories(data);
        writers::WriteSampleGameConfig(data);
        writers::WriteSampleModels(data);
        writers::WriteSampleAnimationLists(data);
        writers::WriteSamplePlans(data / "Plans");
        AppContext& app = g_AppContext;
        m_saved[0] = app.dataFolder, m_saved[1] = app.modelFolder, m_saved[2] = app.plansFolder;
        app.dataFolder = PathString((data.string() + "/").c_str());
        app.modelFolder = MakeDataPath(app.dataFolder, "Models\\Mdlshd");
        app.plansFolder = MakeDataPath(app.dataFolder, "Plans");
    }
    ~SampleGameFolder() {
        AppContext& app = g_AppContext;
        app.dataFolder = m_saved[0], app.modelFolder = m_saved[1], app.plansFolder = m_saved[2];
    }
    SampleGameFolder(const SampleGameFolder&) = delete;
    SampleGameFolder& operator=(const SampleGameFolder&) = delete;

private:
    writers::TempDir m_dir;
    PathString m_saved[3];
};
