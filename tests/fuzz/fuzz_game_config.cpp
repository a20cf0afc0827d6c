// Feeds arbitrary bytes to the team catalog and the game-configuration reader.
// The first byte picks: odd for teams.cat, read (with the team files it lists)
// as the scene is made; even for a game.cfg read as the scene is set up, with
// the sample's teams.cat.
#include <memory>

#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"
#include "tests/fuzz/SceneFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> sampleCatalog =
        writers::ReadFileBytes(fuzzing::SceneFolder() / "teams.cat");
    if (size < 1) return 0;
    const bool catalog = data[0] % 2 == 1;
    if (catalog) {
        fuzzing::WriteDataFile("teams.cat", data + 1, size - 1);
    } else {
        fuzzing::WriteDataFile("teams.cat", sampleCatalog.data(), sampleCatalog.size());
        fuzzing::WriteDataFile("FUZZ.cfg", data + 1, size - 1);
    }
    try {
        auto* scene = new Sceneman();
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        if (catalog) {
            if (const TeamCatalog* teams = scene->GetCatalog()) {
                for (int n = -1; n <= teams->Count(); ++n) teams->Get(n);
            }
        } else {
            scene->InitSceneman("FUZZ.cfg");
            // A tick of a match that has not started only clears the objects' flags.
            scene->ClearTransformFlags();
        }
    } catch (const fuzzing::FuzzEnded&) {
    }
    g_GameSingletons[GameSingletons::Sceneman].Destroy();
    return 0;
}
