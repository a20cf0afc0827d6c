// Feeds arbitrary bytes to the HUD's sprite loader as a picture of the
// menu-art folder, then draws what it made into a small 8-bit frame, at its
// corner and cut off at the frame's edges.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/Graphics.h"
#include "render/HudSurface.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/SmallPicture.h"

namespace {

bool SetUp() {
    g_AppContext.menuArtFolder = PathString(fuzzing::DataFolder().string().c_str());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = SetUp();
    (void)ready;
    const std::vector<uint8_t> small =
        fuzzing::WithSmallPicture(std::span<const uint8_t>(data, size), fuzzing::kHudSpritePixels);
    fuzzing::WriteDataFile("sprite.bmp", small.data(), small.size());
    const std::unique_ptr<RleImage> image = LoadRleImage("sprite");
    if (!image) return 0;
    if (image->width == 0 || image->rowStart.size() != image->height) __builtin_trap();
    for (const uint32_t start : image->rowStart) {
        if (start > image->data.size()) __builtin_trap();
    }
    constexpr int kWidth = 64, kHeight = 48;
    static std::vector<uint8_t> frame(size_t(kWidth) * kHeight);
    g_RenderTarget8 = RenderTarget8{frame.data(), kWidth, kWidth, kHeight, 0, 0};
    const int w = static_cast<int>(std::min<uint32_t>(image->width, 1u << 20));
    const int h = static_cast<int>(std::min<uint32_t>(image->height, 1u << 20));
    BlitRleImage(0, 0, w, h, image.get());
    BlitRleImage(kWidth - 5, kHeight - 3, w, h, image.get());
    g_RenderTarget8 = RenderTarget8{};
    return 0;
}
