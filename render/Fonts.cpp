#include "render/Fonts.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <SDL3/SDL.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/PathString.h"
#include "base/InstallDoor.h"
#include "render/TrueTypeCheck.h"

struct FontFile {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    bool loaded = false;
};

namespace {

// No glyph of a text font comes near this; a larger box is taken as damage.
constexpr int kMaxGlyphSide = 1024;
// Nor does a glyph reach far beyond the size it is drawn at: a box of more
// than kGlyphSidePerPixel times the size (and a margin) is not drawn, so that
// a font of a few hundred bytes cannot ask for a megabyte a character.
constexpr int64_t kGlyphSidePerPixel = 4;
constexpr int64_t kGlyphSideMargin = 16;
// The rasteriser cuts each curve until it lies within this many pixels of its
// pieces, and each piece then walks the rows it spans: a curve whose control
// point lies far out makes thousands. A glyph may make kSegmentsPerSide
// pieces for each pixel of its box's sides, and a base, besides one a point; a
// text glyph makes a few dozen.
constexpr float kCurveFlatnessPixels = 0.35f;
constexpr uint64_t kSegmentsPerSide = 16;
constexpr uint64_t kBaseSegments = 256;
// The rasteriser stops cutting a curve at 2^17 pieces.
constexpr int kMaxCurveLevels = 17;

// The pieces the rasteriser will cut a glyph's curves into beyond one a point
// (the points are the font check's), counted before it does: a quadratic
// curve's bulge shrinks fourfold at each halving.
uint64_t GlyphSegments(const stbtt_fontinfo& info, int codepoint, float scale) {
    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetCodepointShape(&info, codepoint, &vertices);
    const float flatness = kCurveFlatnessPixels / scale;
    uint64_t segments = 0;
    float x = 0, y = 0;
    for (int i = 0; i < count; ++i) {
        const stbtt_vertex& v = vertices[i];
        int pieces = 1;
        if (v.type == STBTT_vcurve || v.type == STBTT_vcubic) {
            const float mx = (x + 2 * float(v.cx) + float(v.x)) / 4,
                        my = (y + 2 * float(v.cy) + float(v.y)) / 4;
            float bulge = std::hypot((x + float(v.x)) / 2 - mx, (y + float(v.y)) / 2 - my);
            if (v.type == STBTT_vcubic)
                bulge = std::max(bulge, std::hypot(float(v.cx1) - float(v.cx), float(v.cy1) - float(v.cy)));
            for (int level = 0; bulge > flatness && level < kMaxCurveLevels; ++level) {
                bulge /= 4;
                pieces *= 2;
            }
        }
        segments += uint64_t(pieces - 1);
        x = v.x;
        y = v.y;
    }
    stbtt_FreeShape(&info, vertices);
    return segments;
}

void ReportDamagedFont(const char* name, const char* why) {
    if (name) g_AppContext.ReportMessage("Font \"%s\" is damaged (%s); it is not used.", name, why);
}

// The rasteriser reads wherever a font's offsets point, so a font is checked
// before it is given one; a damaged font is named and then treated as missing.
void InitFont(FontFile& font, const char* name) {
    if (font.bytes.empty()) return;
    std::string why;
    if (!CheckTrueTypeFont(font.bytes, why)) {
        ReportDamagedFont(name, why.c_str());
        return;
    }
    const int offset = stbtt_GetFontOffsetForIndex(font.bytes.data(), 0);
    font.loaded = offset >= 0 && stbtt_InitFont(&font.info, font.bytes.data(), offset) != 0;
}

FontFile MakePackFont(const char* entry) {
    FontFile font;
    font.bytes = ExtractPackFont(entry);
    InitFont(font, entry);
    return font;
}

// The system font of the original platform, where the environment names a
// fonts folder; otherwise the sans-serif font the data pack carries.
FontFile MakeSystemFont() {
    FontFile font;
    PathString path;
    if (const char* windir = std::getenv("WINDIR")) {
        path.Format("%s\\Fonts\\micross.ttf", windir);
    } else {
        path = "C:\\Windows\\Fonts\\micross.ttf";
    }
    const std::string forward = ToForwardSlashPath(path.c_str());
    // A drive-letter path means nothing here and would be taken relative to
    // the current folder.
    // The font keeps its bytes for drawing, so they are copied.
    if (!forward.empty() && forward[0] == '/') {
        door::Load(forward, kMaxFontBytes, [&](const door::LoadedFile& file) {
            font.bytes.assign(file.Bytes().begin(), file.Bytes().end());
            if (!font.bytes.empty()) InitFont(font, forward.c_str());
        });
        if (font.loaded) return font;
        font.bytes.clear();
    }
    const char* name = "fonts/DejaVuSans.ttf";
    font.bytes = ExtractPackFont(name);
    InitFont(font, name);
    return font;
}

FontFile* SystemFontFile() {
    static FontFile font = MakeSystemFont();
    return &font;
}
FontFile* PixelFontFile() {
    static FontFile font = MakePackFont("fonts/PixelOperator.ttf");
    return &font;
}
FontFile* PixelFont8File() {
    static FontFile font = MakePackFont("fonts/PixelOperator8.ttf");
    return &font;
}

std::map<std::tuple<FontFile*, int, int>, std::unique_ptr<GlyphCache>>& CacheMap() {
    static std::map<std::tuple<FontFile*, int, int>, std::unique_ptr<GlyphCache>> caches;
    return caches;
}

}  // namespace

const Glyph& GetGlyph(GlyphCache& cache, uint8_t c) {
    Glyph& glyph = cache.glyphs[c];
    if (cache.made[c]) return glyph;
    cache.made[c] = 1;
    const stbtt_fontinfo& info = cache.font->info;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
    glyph.advance = static_cast<float>(advance) * cache.scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, c, cache.scale, cache.scale, &x0, &y0, &x1, &y1);
    glyph.xOffset = x0;
    glyph.yOffset = y0;
    const int64_t w = int64_t(x1) - x0, h = int64_t(y1) - y0;
    const int64_t side = std::min<int64_t>(kMaxGlyphSide, kGlyphSidePerPixel * cache.size + kGlyphSideMargin);
    if (w <= 0 || h <= 0 || w > side || h > side) return glyph;
    if (GlyphSegments(info, c, cache.scale) > kBaseSegments + kSegmentsPerSide * uint64_t(w + h))
        return glyph;
    glyph.width = static_cast<int32_t>(w);
    glyph.height = static_cast<int32_t>(h);
    glyph.bits.assign(size_t(w * h), 0);
    stbtt_MakeCodepointBitmap(&info, glyph.bits.data(), glyph.width, glyph.height, glyph.width, cache.scale,
                              cache.scale, c);
    for (auto& b : glyph.bits) b = b >= 128 ? 1 : 0;
    return glyph;
}

void GlyphOutlineBox(const GlyphCache& cache, uint8_t c, int* x0, int* y0, int* x1, int* y1) {
    stbtt_GetCodepointBitmapBox(&cache.font->info, c, cache.scale, cache.scale, x0, y0, x1, y1);
}

namespace {

float Kerning(GlyphCache& cache, uint8_t a, uint8_t b) {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&cache.font->info, a, b)) * cache.scale;
}

template <class Store>
void DrawText(GlyphCache* cache, int width, int height, int x, int y, const char* text, Store store) {
    if (!cache || !text) return;
    float pen = static_cast<float>(x);
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    for (; *s; ++s) {
        const Glyph& g = GetGlyph(*cache, *s);
        const int64_t px = static_cast<int64_t>(std::floor(pen));
        for (int i = 0; i < g.height; ++i) {
            const int64_t row = int64_t(y) + cache->ascent + g.yOffset + i;
            if (row < 0 || row >= height) continue;
            for (int j = 0; j < g.width; ++j) {
                if (!g.bits[size_t(i) * size_t(g.width) + size_t(j)]) continue;
                const int64_t column = px + g.xOffset + j;
                if (column >= 0 && column < width) store(row, column);
            }
        }
        if (s[1]) pen += g.advance + Kerning(*cache, s[0], s[1]);
    }
}

}  // namespace

namespace {
// Fonts live for the program's life, as the glyph caches that point at them.
std::vector<std::unique_ptr<FontFile>>& LoadedFonts() {
    static std::vector<std::unique_ptr<FontFile>> fonts;
    return fonts;
}
}  // namespace

// A font the pack declares larger than any font is refused before it is
// inflated: a few megabytes of the pack may inflate to gigabytes.
std::vector<uint8_t> ExtractPackFont(const char* entry) {
    const auto found = g_DataPackIndex.find(std::string_view(entry));
    if (found != g_DataPackIndex.end() && found->second.uncompressedSize > kMaxFontBytes) {
        ReportDamagedFont(entry, kFontTooLarge);
        return {};
    }
    return DataPack::Extract(entry);
}

FontFile* LoadFontBytes(std::vector<uint8_t> bytes, const char* name) {
    auto font = std::make_unique<FontFile>();
    font->bytes = std::move(bytes);
    InitFont(*font, name);
    LoadedFonts().push_back(std::move(font));
    return LoadedFonts().back().get();
}

void ReleaseFontBytes(FontFile* font) {
    auto& caches = CacheMap();
    for (auto it = caches.begin(); it != caches.end();)
        it = std::get<0>(it->first) == font ? caches.erase(it) : ++it;
    auto& fonts = LoadedFonts();
    std::erase_if(fonts, [&](const std::unique_ptr<FontFile>& f) { return f.get() == font; });
}

bool IsFontLoaded(const FontFile* font) {
    return font && font->loaded;
}

GlyphCache* GetGlyphCache(FontFile* font, int size, int mode) {
    if (!font || !font->loaded) return nullptr;
    auto& caches = CacheMap();
    auto key = std::make_tuple(font, size, mode);
    auto it = caches.find(key);
    if (it != caches.end()) return it->second.get();
    auto cache = std::make_unique<GlyphCache>();
    cache->font = font;
    cache->size = size;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &lineGap);
    cache->scale = mode == 1 ? stbtt_ScaleForMappingEmToPixels(&font->info, static_cast<float>(size))
                             : stbtt_ScaleForPixelHeight(&font->info, static_cast<float>(size));
    cache->ascent = static_cast<int32_t>(std::lround(ascent * cache->scale));
    cache->lineHeight =
        mode == 1 ? static_cast<int32_t>(std::lround(static_cast<float>(ascent - descent) * cache->scale))
                  : size;
    return caches.emplace(key, std::move(cache)).first->second.get();
}

GlyphCache* GetSystemFont(int size) {
    FontFile* font = SystemFontFile();
    if (!font->loaded) font = PixelFontFile();
    return font->loaded && size > 0 ? GetGlyphCache(font, size, 0) : nullptr;
}

GlyphCache* GetPixelFont(int size) {
    FontFile* font = size < 20 ? PixelFontFile() : PixelFont8File();
    return font->loaded ? GetGlyphCache(font, 16, 1) : nullptr;
}

TextSize MeasureText(GlyphCache* cache, const char* text) {
    if (!cache || !text) return {};
    float sum = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    for (; *s; ++s) {
        sum += GetGlyph(*cache, *s).advance;
        if (s[1]) sum += Kerning(*cache, s[0], s[1]);
    }
    return {static_cast<int32_t>(std::ceil(sum)), cache->lineHeight};
}

void DrawText8(GlyphCache* cache, uint8_t* pixels, int pitch, int width, int height, int x, int y,
               const char* text, uint8_t colour) {
    if (!pixels) return;
    DrawText(cache, width, height, x, y, text,
             [&](int64_t row, int64_t column) { pixels[row * pitch + column] = colour; });
}

void DrawText32(GlyphCache* cache, uint32_t* pixels, int pitch, int width, int height, int x, int y,
                const char* text, uint32_t colour) {
    if (!pixels) return;
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    DrawText(cache, width, height, x, y, text,
             [&](int64_t row, int64_t column) { std::memcpy(bytes + row * pitch + 4 * column, &colour, 4); });
}
