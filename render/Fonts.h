#pragma once
// TrueType fonts rasterised into 1-bit glyphs, kept per font, pixel size and
// scaling mode, and drawn in one colour with per-pixel clipping.
#include <cstdint>
#include <vector>

struct FontFile;

struct Glyph {
    std::vector<uint8_t> bits;  // one byte a pixel, 0 or 1, rows top to bottom
    int32_t width = 0;
    int32_t height = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;  // from the baseline, y down
    float advance = 0;
};

struct GlyphCache {
    FontFile* font = nullptr;
    int32_t size = 0;  // as asked for, in pixels
    float scale = 0;
    int32_t ascent = 0;
    int32_t lineHeight = 0;
    Glyph glyphs[256];
    uint8_t made[256] = {};
};

struct TextSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Mode 1 maps the em square to size pixels, mode 0 the ascent-to-descent height.
GlyphCache* GetGlyphCache(FontFile* font, int size, int mode);
GlyphCache* GetSystemFont(int size);
GlyphCache* GetPixelFont(int size);
// A font file's bytes; loaded when a font can be read from them. A damaged
// font is reported under the name, when one is given.
FontFile* LoadFontBytes(std::vector<uint8_t> bytes, const char* name = nullptr);
// A font's bytes from the data pack; empty when it is not there or, reported
// under its name, when the pack declares it larger than any font.
std::vector<uint8_t> ExtractPackFont(const char* entry);
// A font of LoadFontBytes and its glyph caches, freed for a caller that loads many.
void ReleaseFontBytes(FontFile* font);
bool IsFontLoaded(const FontFile* font);

// A character's glyph, drawn on first use. Its bitmap is empty where the
// character has no outline, or one that asks more than its size in pixels
// allows: a box of more than 4 times the size and a margin, or more curve
// pieces than 16 for each pixel of the box's sides.
const Glyph& GetGlyph(GlyphCache& cache, uint8_t c);
// The box of a character's outline at the cache's size, as it is drawn.
void GlyphOutlineBox(const GlyphCache& cache, uint8_t c, int* x0, int* y0, int* x1, int* y1);

TextSize MeasureText(GlyphCache* cache, const char* text);
void DrawText8(GlyphCache* cache, uint8_t* pixels, int pitch, int width, int height, int x, int y,
               const char* text, uint8_t colour);
void DrawText32(GlyphCache* cache, uint32_t* pixels, int pitch, int width, int height, int x, int y,
                const char* text, uint32_t colour);
