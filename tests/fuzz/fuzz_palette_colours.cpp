// Feeds arbitrary bytes to the palette definition (Custom.pal, beside the
// sample's palette picture). A definition the game would take then has its
// ranges used as objects bind their models: a player's away colours moved
// on its shaded model, and its textured model's materials made colours.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "render/Palette.h"
#include "render/gpu/GpuRenderer.h"
#include "render/gpu/TexturedVariants.h"
#include "scene/EngineObject.h"
#include "scene/ObjectDef.h"
#include "tests/fuzz/SceneFolder.h"
#include "tools/writers/PaletteWriter.h"
#include "tools/writers/SampleGraphics.h"

namespace {

bool SetUp() {
    const std::filesystem::path& data = fuzzing::SceneFolder();
    const std::vector<uint8_t> gif = writers::WriteGif(writers::SamplePaletteColours(), 8);
    writers::WriteFileBytes(data / "Palette.gif", gif.data(), gif.size());
    InstallGamePort<ModelRenderer>(GameSingletons::ModelRendererPort, new GpuModelRenderer);
    return true;
}

// A player of the sample's models: the model's own materials or the away
// kit's, on the away side by its odd number or by its definition.
void BindPlayer(int id, const char* materials, bool away) {
    ObjectDef def;
    def.name = "Player";
    def.modelFile = "DROMER";
    def.materialName = materials;
    def.awaySide = away ? 1 : 0;
    EngineObject player(id, &def);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUp();
    (void)ready;
    fuzzing::WriteDataFile("Custom.pal", data, size);
    auto& slot = g_GameSingletons[GameSingletons::Palette];
    slot.Reset(new CGPalette(CGPalette::NoDefinition{}));
    try {
        slot.Get<CGPalette>()->LoadDefinition();
        BindPlayer(1, "", false);
        BindPlayer(2, "AWAYKIT", true);
    } catch (const fuzzing::FuzzEnded&) {
    }
    // The textured lists are made colours once; the next input reads them again.
    TexturedModelDatabase().Clear();
    slot.Destroy();
    return 0;
}
