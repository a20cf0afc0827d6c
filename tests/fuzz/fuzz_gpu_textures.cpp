// Feeds arbitrary bytes to the GPU texture cache as a model texture: decoded
// as the renderer does, uploaded to a stand-in that only checks the pixels.
#include <SDL3/SDL.h>

#include <filesystem>
#include <span>
#include <vector>

#include "app/core/AppContext.h"
#include "render/gpu/GpuTextureCache.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/SmallPicture.h"

namespace {

// At most 256 x 256 pixels (the sample's textures are 64 x 64): decoded in
// milliseconds, well inside the run's time limit on a loaded machine.
constexpr int64_t kMaxPixels = 65536;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path textures = [] {
        const std::filesystem::path folder = fuzzing::DataFolder() / "Textures";
        std::filesystem::create_directories(folder);
        g_AppContext.texturesFolder = PathString((folder.string()).c_str());
        SDL_SetLogOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
        return folder;
    }();
    const std::vector<uint8_t> small =
        fuzzing::WithSmallDecoderPicture(std::span<const uint8_t>(data, size), kMaxPixels);
    writers::WriteFileBytes(textures / "fuzz.bmp", small.data(), small.size());
    static uint8_t handle = 0;
    GpuTextureCache cache([](const uint8_t* pixels, int width, int height) -> SDL_GPUTexture* {
        if (!pixels || width <= 0 || height <= 0) __builtin_trap();
        // Every pixel is there: the last one is read.
        volatile uint8_t last = pixels[(size_t(width) * size_t(height) - 1) * 4 + 3];
        (void)last;
        return reinterpret_cast<SDL_GPUTexture*>(&handle);
    });
    cache.Get("FUZZ");
    cache.ReleaseAll([](SDL_GPUTexture*) {});
    return 0;
}
