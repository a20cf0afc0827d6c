// Feeds arbitrary bytes to the object-definition, team and arena readers. The
// first byte picks the reader; fatal reports end the input instead of the process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/AppContext.h"
#include "app/GameSingletons.h"
#include "app/PathString.h"
#include "scene/Sceneman.h"
#include "tests/support/GameConfigWriter.h"
#include "tests/support/TempDir.h"

namespace {

struct Ended {};

testsupport::TempDir& Folder() {
    static testsupport::TempDir dir;
    return dir;
}

void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::filesystem::path data = Folder().Path() / "Data";
    testsupport::WriteSampleGameConfig(data);
    testsupport::WriteConfigFile(data, "common.cfg", {});
    testsupport::WriteConfigFile(data, "none.cfg", {});
    g_AppContext.dataFolder = PathString((data.string() + "\\").c_str());
    g_AppContext.SetMessageSink([](const char*) {});
    g_AppContext.SetEndProcess([](int) { throw Ended{}; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    if (size < 1) return 0;
    const std::filesystem::path file = Folder().Path() / "Data" / "FUZZ.TXT";
    testsupport::WriteFileBytes(file, data + 1, size - 1);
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
