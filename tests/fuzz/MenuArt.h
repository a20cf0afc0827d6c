#pragma once
// One menu picture through the bitmap cache as a screen loads it: each input
// begins a screen, so that every input has the screen's share of time and none
// is refused unread for the inputs before it.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/core/AppContext.h"
#include "frontend/BitmapCache.h"
#include "render/Bitmap.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tools/writers/TempDir.h"

namespace fuzzing {

// Writes BYTES as the menu art file FILE_NAME ("Lounge.bmp", "Lounge.jpg") and
// draws the picture the cache makes of it.
inline void LoadMenuArt(const std::vector<uint8_t>& bytes, const char* fileName) {
    static const std::filesystem::path art = [] {
        const std::filesystem::path folder = DataFolder() / "assets8";
        std::filesystem::create_directories(folder);
        g_AppContext.menuArtFolder = PathString((folder.string() + "\\").c_str());
        return folder;
    }();
    writers::WriteFileBytes(art / fileName, bytes.data(), bytes.size());
    BeginScreenPictures();
    int cached = 0;
    if (DIBitmap* picture = GetCachedBitmap("Lounge", &cached)) {
        int32_t extent[2] = {0, 0};
        GetBitmapSize(picture, extent);
        if (extent[0] <= 0 || extent[1] <= 0) __builtin_trap();
        BlitBitmap(0, 0, extent[0], extent[1], picture, 0, 0);
        FreeBitmap(picture);
    }
}

}  // namespace fuzzing
