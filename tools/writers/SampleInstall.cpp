#include "tools/writers/SampleInstall.h"

#include "tools/writers/GameConfigWriter.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/SampleAnims.h"
#include "tools/writers/SampleFrontEnd.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/SampleHud.h"
#include "tools/writers/SampleMenus.h"
#include "tools/writers/SampleModels.h"
#include "tools/writers/SamplePlans.h"
#include "tools/writers/SampleSounds.h"
#include "tools/writers/SampleTeamCards.h"
#include "tools/writers/SampleTexts.h"

namespace writers {

namespace fs = std::filesystem;

void WriteInstallSkeleton(const fs::path& root) {
    // The original data mixes the case of folder names; the sample keeps that
    // so that the program's case-blind lookups are exercised.
    for (const char* sub : {"Data", "Data/assets8", "Data/AnimData", "Data/Plans", "Data/Sounds",
                            "Data/Textures", "Data/Models", "Data/Music"}) {
        fs::create_directories(root / sub);
    }
}

void WriteSampleMatchFiles(const fs::path& root) {
    const fs::path data = root / "Data";
    fs::create_directories(data);
    WriteSampleSounds(root);
    WriteSampleAnimations(data);
    WriteSampleAnimationLists(data);
    // Before the symbol files, which keep it.
    WriteSampleInfoBarList(data);
    WritePlanSymbolFiles1999(data, /*keepExisting=*/true);
    WriteSampleGameConfig(data);
    WriteSampleModels(data);
    WriteSamplePlans(data / "Plans");
}

void WriteSampleInstallation(const fs::path& root, bool keepPlayerFiles) {
    WriteInstallSkeleton(root);
    // Each subsystem's sample files are written here, one call per writer.
    WriteSampleTextsAndSettings(root, keepPlayerFiles);
    // Before the symbol files, which keep it.
    WriteSampleEnumHeader(root / "Data");
    WriteSampleMatchFiles(root);
    WriteSampleGraphics(root);
    WriteSampleFrontEnd(root);
    WriteSampleTeamCards(root);
    WriteSampleMenus(root);
    WriteSampleHud(root);
}

}  // namespace writers
