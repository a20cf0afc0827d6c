/*
 * Draws the HUD's sample frames and gauges as 8-bit bitmaps and builds the text of its message
 * list. Colours are given as RGB, matched to the sample palette by Frame, and carried from there
 * as palette indices through Save8 to the bitmap writer. The message list is independent of the
 * art and goes out through a function of its own.
 */
#include "tools/writers/SampleHud.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/BitmapWriter.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/SampleGraphics.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kTransparent = 255;

// Compares squared distances over the three colour channels. The search stops before index 255, so
// a visible colour never becomes the transparent one. A tie keeps the lower index, and a
// bestDistance of -1 means nothing has been compared yet.
uint8_t NearestSampleIndex(uint32_t rgb) {
    const std::vector<uint32_t> palette = SamplePaletteColours();
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 255 && i < int(palette.size()); ++i) {
        long d = 0;
        for (int shift : {0, 8, 16}) {
            const long a = long((palette[size_t(i)] >> shift) & 0xFF), b = long((rgb >> shift) & 0xFF);
            d += (a - b) * (a - b);
        }
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// An 8-bit picture with the sample palette, rows top-down.
void Save8(const fs::path& art, const std::string& name, int w, int h, const std::vector<uint32_t>& pixels) {
    BmpLayout layout{w, h, 8, 0, SamplePaletteColours(), {}};
    // An 8-bit pixel can name any of 256 entries, so a shorter palette is padded with black.
    layout.colours.resize(256, 0);
    layout.pixels = StoreRows(pixels, w, h, 8, false);
    const auto bytes = WriteBmp(layout);
    WriteFileBytes(art / (name + ".bmp"), bytes.data(), bytes.size());
}

// A frame: a border of the given width, transparent inside (or filled).
void Frame(const fs::path& art, const std::string& name, int w, int h, int border, uint32_t rgb,
           bool filled = false) {
    const uint8_t edge = NearestSampleIndex(rgb);
    // Halves all channels at once; the mask clears the bit each channel receives from the one
    // above. 0xFF4020 / 2 is 0x7FA010, masked 0x7F2010.
    const uint8_t inside = filled ? NearestSampleIndex(rgb / 2 & 0x7F7F7F) : kTransparent;
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With a border of 0 no pixel is on the edge, so a filled frame becomes a flat bar of
            // the halved colour.
            const bool onEdge = x < border || y < border || x >= w - border || y >= h - border;
            pixels[size_t(y) * w + x] = onEdge ? edge : inside;
        }
    Save8(art, name, w, h, pixels);
}

}  // namespace

std::string SampleInfoBarListText() {
    // The program shows 79 for the Pause key, 84 to 87 for the texture keys,
    // 88 or 89 and 90 + difficulty at the start of a match; the referee's
    // plan shows 0 at a goal. The rest are spare.
    struct Named {
        int entry;
        const char* name;
        int number;
        const char* text;
    };
    static const Named kNamed[] = {
        {0, "GOAL", 1, "Goal!"},
        {79, "PAUSED", 0, "Game paused"},
        {84, "TEXTURES_ON", 0, "Textures on"},
        {85, "TEXTURES_OFF", 0, "Textures off"},
        {86, "DROME_TEXTURED", 0, "Textured drome"},
        {87, "DROME_SHADED", 0, "Shaded drome"},
        {88, "EXHIBITION", 1, "Exhibition match"},
        {89, "TOURNAMENT", 1, "Tournament match"},
        {90, "ROOKIE", 1, "Rookie difficulty"},
        {91, "PRO", 1, "Pro difficulty"},
        {92, "LEGEND", 1, "Legend difficulty"},
    };
    std::string text = "# HUD messages: name, number, text\r\n";
    // An entry's number is its place in the list, so every index must give exactly one line;
    // leaving out a spare would shift all that follow. Index 79 gives "PAUSED 0 Game paused",
    // index 1 "SPARE_1 0 Message 1".
    for (int i = 0; i < 100; ++i) {
        std::string line = "SPARE_" + std::to_string(i) + " 0 Message " + std::to_string(i);
        for (const Named& n : kNamed)
            if (n.entry == i) line = std::string(n.name) + " " + std::to_string(n.number) + " " + n.text;
        text += line + "\r\n";
    }
    return text;
}

void WriteSampleInfoBarList(const fs::path& data) {
    WriteOnlyFileText(data, kInfoTextListName, SampleInfoBarListText());
}

void WriteSampleHud(const fs::path& root) {
    const fs::path art = root / "Data" / "assets8";
    fs::create_directories(art);
    Frame(art, "frper", 80, 52, 2, 0xC0C0C0);
    Frame(art, "frspeed", 110, 26, 2, 0xC0C0C0);
    Frame(art, "speed01", 100, 16, 0, 0x30C030, true);
    Frame(art, "frdamgA", 200, 46, 2, 0x4060C0);
    Frame(art, "frdamgB", 200, 46, 2, 0xC04040);
    Frame(art, "frmsg", 300, 24, 1, 0xC0C0C0);
    Frame(art, "frradar", 124, 104, 2, 0xC0C0C0);
    // The border of 25 leaves a see-through window of 124 x 84.
    Frame(art, "frshot", 174, 134, 25, 0x606060);
    Frame(art, "Reticl2", 16, 16, 1, 0xFFFF00);
    Frame(art, "nhshotp", 100, 20, 0, 0xFF4020, true);
}

}  // namespace writers
