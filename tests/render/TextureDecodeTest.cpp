// A model texture on the GPU renderer decodes under the picture decode
// budget, checked by the decoder per row; a texture past it is refused and
// named with that reason.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/ImageChecks.h"
#include "base/DecodeDeadline.h"
#include "render/gpu/GpuTextureCache.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/TempDir.h"

namespace {

std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

// The budget of a scope around the load, spent before it starts, stands in
// for a decode that has used up its own.
TEST(TextureDecode, ATextureWhoseDecodeRunsOutOfTimeIsRefusedAndSaidWhy) {
    writers::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Textures");
    const std::vector<uint32_t> white(16, 0xFFFFFF);
    const std::vector<uint8_t> bmp =
        writers::WriteBmp({4, 4, 24, 0, {}, writers::StoreRows(white, 4, 4, 24, false)});
    writers::WriteFileBytes(dir.Path() / "Textures" / "Wood.bmp", bmp.data(), bmp.size());
    const PathString saved = g_AppContext.texturesFolder;
    g_AppContext.texturesFolder = (dir.Path().string() + "\\TEXTURES").c_str();
    SDL_LogOutputFunction log = nullptr;
    void* logData = nullptr;
    SDL_GetLogOutputFunction(&log, &logData);
    LogLines().clear();
    SDL_SetLogOutputFunction(
        [](void*, int, SDL_LogPriority, const char* text) { LogLines().push_back(text); }, nullptr);
    int handles[2] = {};
    int uploads = 0;
    for (const bool spent : {false, true}) {
        GpuTextureCache cache([&](const uint8_t*, int, int) {
            return reinterpret_cast<SDL_GPUTexture*>(&handles[uploads++ % 2]);
        });
        const ScopedDecodeDeadline deadline(spent ? 1 : kPictureDecodeBudgetNs);
        for (const uint64_t start = ThreadCpuNs(); ThreadCpuNs() < start + 1000;) {
        }
        EXPECT_EQ(cache.Get("wood") == cache.Magenta(), spent);
    }
    SDL_SetLogOutputFunction(log, logData);
    g_AppContext.texturesFolder = saved;
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0], "Texture " + (dir.Path() / "Textures" / "Wood.bmp").string() +
                                 " did not load: " + DecodeTimeFault(kPictureDecodeBudgetNs));
}

}  // namespace
