// Feeds arbitrary bytes to the menu art loader as a JPEG picture (name.jpg
// with no name.bmp beside it), through the bitmap cache as a screen loads it:
// each input begins a screen, so that every input has the screen's share of
// time and none is refused unread for the inputs before it.
#include <filesystem>
#include <span>
#include <vector>

#include "app/core/AppContext.h"
#include "frontend/BitmapCache.h"
#include "render/Bitmap.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/SmallPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path art = [] {
        const std::filesystem::path folder = fuzzing::DataFolder() / "assets8";
        std::filesystem::create_directories(folder);
        g_AppContext.menuArtFolder = PathString((folder.string() + "\\").c_str());
        return folder;
    }();
    const std::vector<uint8_t> small =
        fuzzing::WithSmallDecoderPicture(std::span<const uint8_t>(data, size), fuzzing::kMenuPicturePixels);
    writers::WriteFileBytes(art / "Lounge.jpg", small.data(), small.size());
    BeginScreenPictures();
    int cached = 0;
    if (DIBitmap* picture = GetCachedBitmap("Lounge", &cached)) {
        int32_t extent[2] = {0, 0};
        GetBitmapSize(picture, extent);
        if (extent[0] <= 0 || extent[1] <= 0) __builtin_trap();
        BlitBitmap(0, 0, extent[0], extent[1], picture, 0, 0);
        FreeBitmap(picture);
    }
    return 0;
}
