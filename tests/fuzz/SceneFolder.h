#pragma once
// The data folder of the scene's fuzz targets: the sample game configuration
// and models beside the fuzzed file, and a model database to bind them.
#include "app/core/GameSingletons.h"
#include "geometry/models/ModelDatabase.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/SampleModels.h"

namespace fuzzing {

inline const std::filesystem::path& SceneFolder() {
    static const std::filesystem::path data = [] {
        const std::filesystem::path path = DataFolder();
        writers::WriteSampleGameConfig(path);
        writers::WriteSampleModels(path);
        writers::WriteConfigFile(path, "common.cfg", {});
        writers::WriteConfigFile(path, "none.cfg", {});
        g_AppContext.modelFolder = MakeDataPath(g_AppContext.dataFolder, "Models\\MdlShd");
        g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
        return path;
    }();
    return data;
}

}  // namespace fuzzing
