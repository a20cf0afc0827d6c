// Feeds arbitrary bytes to the object-definition, team and arena readers. The
// first byte picks the reader; fatal reports end the input instead of the process.
#include <memory>

#include "scene/Sceneman.h"
#include "tests/fuzz/SceneFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::SceneFolder();
    if (size < 1) return 0;
    fuzzing::WriteDataFile("FUZZ.TXT", data + 1, size - 1);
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
        // A tick of a match that has not started only clears the objects' flags.
        scene->ClearTransformFlags();
    } catch (const fuzzing::FuzzEnded&) {
    }
    g_GameSingletons[GameSingletons::Sceneman].Destroy();
    return 0;
}
