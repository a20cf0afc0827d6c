#pragma once
// The whole sample game a match needs (sounds, configuration, models,
// animations, plan symbols and plans, settings) under a folder, with each of
// the application's folders pointed at it.
#include <filesystem>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/SettingsFiles.h"

inline void WriteSampleMatchGame(const std::filesystem::path& dir) {
    const std::filesystem::path data = dir / "Data";
    writers::WriteSampleMatchFiles(dir);
    writers::WriteQuobeIni(data / "quobe.ini");
    AppContext& app = g_AppContext;
    app.dataFolder = PathString((data.string() + "/").c_str());
    app.soundsFolder = PathString((data.string() + "/Sounds").c_str());
    app.modelFolder = MakeDataPath(app.dataFolder, "Models\\Mdlshd");
    app.plansFolder = MakeDataPath(app.dataFolder, "Plans");
    app.animFolder = MakeDataPath(app.dataFolder, "AnimData");
}
