// Feeds arbitrary bytes to the font loader as a font file; a font it accepts
// has every byte character measured and drawn at both scaling modes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/Fonts.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::DataFolder();  // the reporters are quiet
    FontFile* font = LoadFontBytes(std::vector<uint8_t>(data, data + size), "fuzz.ttf");
    struct Release {
        FontFile* font;
        ~Release() { ReleaseFontBytes(font); }
    } release{font};
    if (!IsFontLoaded(font)) return 0;
    std::string all;
    for (int c = 1; c < 256; ++c) all += char(c);
    for (int mode : {0, 1}) {
        GlyphCache* cache = GetGlyphCache(font, 16, mode);
        if (!cache) continue;
        MeasureText(cache, all.c_str());
        static std::vector<uint8_t> pixels(64 * 32);
        for (size_t i = 0; i < all.size(); i += 3)
            DrawText8(cache, pixels.data(), 64, 64, 32, -2, 3, all.substr(i, 3).c_str(), 1);
    }
    return 0;
}
