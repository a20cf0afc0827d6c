// Feeds arbitrary bytes to the object-definition, team and arena readers. The
// first byte picks the reader; fatal reports end the input instead of the process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/core/PathString.h"
#include "geometry/models/ModelDatabase.h"
#include "scene/Sceneman.h"
#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/TempDir.h"

namespace {

struct Ended {};

writers::TempDir& Folder() {
    static writers::TempDir dir;
    return dir;
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::filesystem::path data = Folder().Path() / "Data";
    writers::WriteSampleGameConfig(data);
    writers::WriteSampleModels(data);
    writers::WriteConfigFile(data, "common.cfg", {});
    writers::WriteConfigFile(data, "none.cfg", {});
    g_AppContext.dataFolder = PathString((data.string() + "\\").c_str());
    g_AppContext.modelFolder = MakeDataPath(g_AppContext.dataFolder, "Models\\MdlShd");
    g_GameSingletons[GameSingletons::ModelDatabase].Reset(new ModelDatabase);
    g_AppContext.SetMessageSink([](const char*) {});
    g_AppContext.SetEndProcess([](int) { throw Ended{}; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    if (size < 1) return 0;
    const std::filesystem::path file = Folder().Path() / "Data" / "FUZZ.TXT";
    writers::WriteFileBytes(file, data + 1, size - 1);
    try {
        auto* scene = new Sceneman();
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        scene->InitSceneman("none.cfg");
        switch (data[0] % 3) {
            case 0:
                scene->ReadObjectDefinitionFile("FUZZ.TXT");
                break;
            case 1:
                scene->LoadHomeTeamFile("FUZZ.TXT");
                break;
            default:
                scene->LoadEnvironmentFile("FUZZ.TXT");
                break;
        }
        scene->MatchTick();
    } catch (const Ended&) {
    }
    g_GameSingletons[GameSingletons::Sceneman].Destroy();
    return 0;
}
