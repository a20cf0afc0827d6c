/*
 * Gives the HUD a small 8-bit surface of its own, to be shown enlarged by a whole factor, and
 * draws run-length coded sprites and text on the current render target. BeginHudOverlay swaps
 * g_RenderTarget8 for the HUD buffer and EndHudOverlay puts the saved target back, so drawing
 * between the two lands on the HUD without knowing it. Palette index 255 means transparent both in
 * the cleared buffer and in the sprites. TakeHudOverlay and GetHudOverlay hand the result to
 * whoever shows it.
 */
#include "render/HudSurface.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/core/ImageChecks.h"
#include "app/core/LoadAside.h"
#include "app/core/PathString.h"
#include "base/CaseBlind.h"
#include "render/Bitmap.h"
#include "render/Fonts.h"
#include "render/Palette.h"

namespace {

// The saved target is meaningful only while active is set. The drawn flag is raised by
// ClearHudOverlay and lowered by TakeHudOverlay.
struct HudState {
    std::vector<uint8_t> buffer;
    HudFit fit;
    bool active = false;
    bool drawn = false;
    RenderTarget8 saved;
};
HudState g_Hud;

}  // namespace

// The scale is the number of whole 480-line screens that fit, at least 1, and what is left over is
// split into margins. For 1370 x 1000 the scale is 2, the height 500, the width 685 cut to 684,
// and offsetX (1370 - 1368) / 2 = 1.
HudFit FitHudSurface(int W, int H) {
    HudFit f;
    f.scale = std::max(H / 480, 1);
    f.height = H / f.scale;
    f.width = (W / f.scale) & ~3;
    f.offsetX = (W - f.scale * f.width) / 2;
    f.offsetY = (H % f.scale) / 2;
    return f;
}

void BeginHudOverlay() {
    const RenderTarget8& t = g_RenderTarget8;
    // A nested call must not get through: it would save the HUD buffer as the screen's target, and
    // EndHudOverlay could not restore the real one.
    if (g_Hud.active || !t.pixels || t.width <= 0 || t.height <= 0) return;
    g_Hud.saved = t;
    const HudFit f = FitHudSurface(t.width, t.height);
    if (g_Hud.buffer.empty() || f.width != g_Hud.fit.width || f.height != g_Hud.fit.height)
        g_Hud.buffer.assign(size_t(std::max(f.width, 0)) * size_t(std::max(f.height, 0)), 0);
    g_Hud.fit = f;
    // A target under 4 pixels wide rounds down to width 0; drawing then stays on the screen's
    // target.
    if (g_Hud.buffer.empty()) return;
    g_RenderTarget8 = RenderTarget8{g_Hud.buffer.data(), f.width, f.width, f.height, 0, 0};
    g_Hud.active = true;
}

void EndHudOverlay() {
    if (!g_Hud.active) return;
    g_RenderTarget8 = g_Hud.saved;
    g_Hud.active = false;
}

// Also marks the overlay as drawn, so a frame's clear is what makes TakeHudOverlay report
// something to show.
void ClearHudOverlay() {
    if (g_Hud.buffer.empty()) return;
    std::fill(g_Hud.buffer.begin(), g_Hud.buffer.end(), uint8_t{255});
    g_Hud.drawn = true;
}

bool HudOverlayActive() {
    return g_Hud.active;
}

int GetHudOverlayScale() {
    return g_Hud.fit.scale;
}

// With scale 2 and offsets 1 and 0, HUD point (10, 20) lands on screen pixel (21, 40).
HudPoint HudOverlayToScreen(HudPoint p) {
    return {g_Hud.fit.scale * p.x + g_Hud.fit.offsetX, g_Hud.fit.scale * p.y + g_Hud.fit.offsetY};
}

// Answers true once for each clear or series of clears; asking again before the next one gives
// false.
bool TakeHudOverlay() {
    const bool taken = g_Hud.drawn && !g_Hud.buffer.empty();
    g_Hud.drawn = false;
    return taken;
}

// The view points into the HUD buffer, so it must not be kept past a BeginHudOverlay that changes
// the size or past FreeHudOverlay.
HudOverlayView GetHudOverlay() {
    const HudFit& f = g_Hud.fit;
    return {g_Hud.buffer.data(), f.width, f.width, f.height, f.scale, f.offsetX, f.offsetY};
}

void FreeHudOverlay() {
    // Restores the target first; otherwise g_RenderTarget8 would go on pointing at the buffer
    // dropped below.
    EndHudOverlay();
    g_Hud = HudState{};
}

// Each row becomes runs led by a control byte: the low 7 bits count pixels, and the high bit says
// that their values follow; without it the run is skipped when drawn. The row 255, 255, 5, 7 gives
// 0x02, 0x82, 5, 7. Runs end at 127 pixels, the most the count holds, and never cross a row, so
// rowStart lets a row be drawn alone.
std::unique_ptr<RleImage> EncodeRleImage(std::span<const uint8_t> rows, uint32_t width, uint32_t height,
                                         uint32_t stride, bool topDown) {
    if (stride < width || size_t(stride) * height > rows.size()) return nullptr;
    auto image = std::make_unique<RleImage>();
    image->width = width;
    image->height = height;
    image->rowStart.resize(height);
    for (uint32_t r = 0; r < height; ++r) {
        image->rowStart[r] = static_cast<uint32_t>(image->data.size());
        // Output rows run top to bottom, so a bottom-up source is read from its last row
        // backwards.
        const uint8_t* row = rows.data() + size_t(topDown ? r : height - 1 - r) * stride;
        uint32_t x = 0;
        while (x < width) {
            const bool opaque = row[x] != 255;
            uint32_t n = 1;
            while (x + n < width && n < 127 && (row[x + n] != 255) == opaque) ++n;
            if (opaque) {
                image->data.push_back(static_cast<uint8_t>(n | 0x80));
                image->data.insert(image->data.end(), row + x, row + x + n);
            } else {
                image->data.push_back(static_cast<uint8_t>(n));
            }
            x += n;
        }
    }
    return image;
}

namespace {
std::unique_ptr<RleImage> ReadRleImage(const std::string& path) {
    std::unique_ptr<InMemoryBitmap> bitmap = ReadBitmapFile(path.c_str(), kMaxHudSpriteSide);
    if (!bitmap) return nullptr;
    const BitmapInfoHeader h = GetBitmapHeader(*bitmap);
    if (h.biBitCount != 8 || h.biWidth <= 0 || h.biHeight == 0) return nullptr;
    const uint32_t width = uint32_t(h.biWidth);
    // A negative height marks a top-down bitmap. It is negated in 64 bits because the lowest
    // 32-bit value has no positive counterpart.
    const uint32_t height = uint32_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight);
    // Bitmap rows are padded to 4 bytes: a width of 5 takes 8.
    const uint32_t stride = (width + 3) & ~3u;
    // A colour table without a count still takes its 256 entries.
    const uint8_t* pixels = GetBitmapPixels(*bitmap);
    if (!pixels) return nullptr;
    return EncodeRleImage(std::span<const uint8_t>(pixels, GetBitmapPixelBytes(*bitmap)), width, height,
                          stride, h.biHeight < 0);
}
}  // namespace

std::unique_ptr<RleImage> LoadRleImage(const char* name) {
    PathString path;
    path.JoinPath(g_AppContext.menuArtFolder.c_str(), name, "bmp");
    // The HUD's sprites are read together as the game systems start, each up
    // to its decode budget: off the main thread, which keeps the window answering.
    std::unique_ptr<RleImage> image;
    const std::string file = path.c_str();
    // The lambda writes to locals by reference, so this relies on RunLoadAside having finished the
    // read when it returns.
    RunLoadAside([&] { image = ReadRleImage(file); });
    return image;
}

// Clips at the right and bottom only; a start left of or above the target draws nothing at all.
// The limits are compared in 64 bits, since the image's unsigned sizes may not fit an int.
void BlitRleImage(int x, int y, int maxWidth, int maxHeight, const RleImage* image) {
    const RenderTarget8& t = g_RenderTarget8;
    if (!image || !t.pixels || x < 0 || y < 0 || x > t.width || y > t.height) return;
    const int width = static_cast<int>(
        std::max<int64_t>(std::min({int64_t(image->width), int64_t(maxWidth), int64_t(t.width - x)}), 0));
    const int rows = static_cast<int>(
        std::max<int64_t>(std::min({int64_t(image->height), int64_t(maxHeight), int64_t(t.height - y)}), 0));
    const uint8_t* end = image->data.data() + image->data.size();
    for (int r = 0; r < rows; ++r) {
        uint8_t* out = t.pixels + size_t(y + r) * size_t(t.pitch) + size_t(x);
        const uint8_t* p = image->data.data() + image->rowStart[size_t(r)];
        int drawn = 0;
        while (drawn < width && p < end) {
            const int n = *p & 0x7F;
            if (*p++ & 0x80) {
                // A run may reach past the clip edge or the end of the data, so the copy is cut to
                // both. With 3 pixels left, a run of 5 copies 3 and ends the row.
                const int copy = std::min({n, width - drawn, static_cast<int>(end - p)});
                std::memcpy(out + drawn, p, size_t(copy));
                p += std::min<ptrdiff_t>(n, end - p);
            }
            drawn += n;
            // A zero count would never advance the row.
            if (n == 0) break;
        }
    }
}

// The handle only says whether a font is wanted; the font itself comes from pixelSize. Clearing it
// counts as success.
bool CDDText::SetFont(const void* handle, int pixelSize) {
    if (!handle) {
        font = nullptr;
        return true;
    }
    font = GetPixelFont(pixelSize);
    return font != nullptr;
}

// A colour of -1 keeps the current one. The text is measured with the font set at this moment, so
// SetFont has to come first; without a font the size stays 0.
int CDDText::SetText(const char* value, int32_t newColour) {
    text.clear();
    width = height = 0;
    if (newColour != -1) colour = newColour;
    if (value) {
        text = value;
        if (font) {
            const TextSize size = MeasureText(font, value);
            width = size.width;
            height = size.height;
        }
    }
    return 1;
}

// The colour is matched to the palette at each draw, so a palette change shows without a new
// SetText. With no palette, index 0 is used.
int CDDText::Draw() {
    const RenderTarget8& t = g_RenderTarget8;
    if (text.empty() || !t.pixels || !font) return 1;
    int index = 0;
    if (const CGPalette* palette = g_GameSingletons[GameSingletons::Palette].Get<CGPalette>())
        index = palette->NearestIndex(static_cast<uint32_t>(colour), 255);
    DrawText8(font, t.pixels, t.pitch, t.width, t.height, x + offsetX, y + offsetY, text.c_str(),
              static_cast<uint8_t>(index));
    return 1;
}

bool LoadDrawableImage(CDDDrawable& drawable, std::unique_ptr<RleImage>& image, std::string& name,
                       const char* newName) {
    if (!newName) newName = "";
    // The shortcut needs an image in hand, so a name that failed to load is tried again on the
    // next call.
    if (image && EqualsNoCase(name, newName)) return true;
    image.reset();
    name = newName;
    image = LoadRleImage(newName);
    if (!image) {
        drawable.width = drawable.height = 0;
        return false;
    }
    drawable.width = static_cast<int32_t>(image->width);
    drawable.height = static_cast<int32_t>(image->height);
    return true;
}

bool RLESpriteSurface::SetImage(const char* newName) {
    return LoadDrawableImage(*this, image, name, newName);
}

// The drawable's width and height act as limits: setting them below the image's size crops the
// sprite at the right and bottom and does not scale it.
int RLESpriteSurface::Draw() {
    if (image) BlitRleImage(x + offsetX, y + offsetY, width, height, image.get());
    return 1;
}
