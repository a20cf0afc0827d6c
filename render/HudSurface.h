#pragma once
// The HUD overlay: an 8-bit surface laid out for 480 lines, magnified by a
// whole-number scale over the frame, index 255 transparent; the 2-D drawables
// drawn into it and the run-length-encoded sprites they show.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "render/Graphics.h"
#include "scene/HudRenderer.h"

struct GlyphCache;

struct HudFit {
    int32_t scale = 1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};
HudFit FitHudSurface(int frameWidth, int frameHeight);

struct HudOverlayView {
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t scale = 1;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

void BeginHudOverlay();
void EndHudOverlay();
void ClearHudOverlay();
bool HudOverlayActive();
int GetHudOverlayScale();
HudPoint HudOverlayToScreen(HudPoint p);
bool TakeHudOverlay();
HudOverlayView GetHudOverlay();
void FreeHudOverlay();

// A run-length-encoded sprite: rows top-down, runs of at most 127 pixels; a
// byte n < 128 skips n pixels, n | 0x80 is followed by n indices.
struct RleImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> rowStart;  // offset of each row in data
    std::vector<uint8_t> data;
};
// Encodes rows of 8-bit pixels stored bottom-up as a bitmap holds them
// (top-down when asked); null when the rows do not fill the picture.
std::unique_ptr<RleImage> EncodeRleImage(std::span<const uint8_t> rows, uint32_t width, uint32_t height,
                                         uint32_t rowStride, bool topDown = false);
std::unique_ptr<RleImage> LoadRleImage(const char* name);
void BlitRleImage(int x, int y, int maxWidth, int maxHeight, const RleImage* image);

class CDDDrawable {
public:
    CDDDrawable() = default;
    virtual ~CDDDrawable() = default;
    virtual int Draw() = 0;

    int32_t width = 0, height = 0;
    int32_t x = 0, y = 0;
    int32_t offsetX = 0, offsetY = 0;
};

class CDDText : public CDDDrawable {
public:
    bool SetFont(const void* fontHandle, int pixelSize);
    int SetText(const char* text, int32_t colour);
    int Draw() override;

    std::string text;
    int32_t colour = 0;
    GlyphCache* font = nullptr;
};

// Loads the named image for a drawable and takes its size (0 x 0 when it fails);
// the image already held is kept when the name is the same.
bool LoadDrawableImage(CDDDrawable& drawable, std::unique_ptr<RleImage>& image, std::string& name,
                       const char* newName);

class RLESpriteSurface : public CDDDrawable {
public:
    bool SetImage(const char* name);
    int Draw() override;

    std::unique_ptr<RleImage> image;
    std::string name;
};
