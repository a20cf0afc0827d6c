// Feeds arbitrary bytes to the animation library as AnimData\AnimAssm.txt,
// read and bound as a game start does it: beside the sample's animations and
// plan symbol files, each segment opens the animation file it names and each
// hand-over finds its assembly. Fatal reports end the input instead of the
// process.
#include <cstddef>
#include <cstdint>

#include "app/core/AppContext.h"
#include "app/core/GameText.h"
#include "geometry/anim/AnimLibrary.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/SampleAnims.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        const std::filesystem::path& folder = fuzzing::DataFolder();
        writers::WriteSampleAnimations(folder);
        writers::WritePlanSymbolFiles(folder, true);
        g_AppContext.animFolder = MakeDataPath(g_AppContext.dataFolder, "AnimData");
        g_GameTextMap[32] = "AA_";
        g_GameTextMap[66] = "id_MSG_";
        return true;
    }();
    (void)ready;
    fuzzing::WriteDataFile("AnimData/AnimAssm.txt", data, size);
    AnimLibrary library;
    try {
        library.LoadAssemblies("AnimData\\AnimAssm.txt");
    } catch (const fuzzing::FuzzEnded&) {
    }
    return 0;
}
