// Feeds arbitrary bytes to the jumbotron's advertisement list as jumbo.txt,
// picks an advertisement as the screen does and loads the pictures its lines
// name from the menu art folder.
#include <filesystem>

#include "app/core/AppContext.h"
#include "frontend/BitmapCache.h"
#include "frontend/JumbotronAdList.h"
#include "frontend/JumbotronScreen.h"
#include "render/Bitmap.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        const std::filesystem::path art = fuzzing::DataFolder() / "assets8";
        std::filesystem::create_directories(art);
        g_AppContext.menuArtFolder = PathString((art.string() + "\\").c_str());
        return true;
    }();
    (void)ready;
    fuzzing::WriteDataFile("jumbo.txt", data, size);
    try {
        JumbotronAdList ads;
        ads.Load("jumbo.txt");
        char ad[JumbotronScreen::kAdNameSize];
        if (ads.Pick(ad, sizeof ad) == 1) {
            int cached = 0;
            if (DIBitmap* picture = GetCachedBitmap(ad, &cached); picture && !cached) FreeBitmap(picture);
        }
        // The pictures of the first lines, whichever the clock would pick.
        for (size_t i = 0; i < ads.Entries().size() && i < 16; ++i) {
            if (DIBitmap* picture = LoadBitmap(ads.Entries()[i].c_str())) FreeBitmap(picture);
        }
    } catch (const fuzzing::FuzzEnded&) {
    }
    return 0;
}
