#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/Palette.h"

struct SDL_Renderer;
struct SDL_Texture;

// On: until it is turned off, frames are drawn by SDL's software renderer,
// which draws at once, rather than by the usual choice, which may first take
// most of a second to probe the system's drivers. For the first pictures of
// the start-up; a renderer named by the user is taken as asked all the same.
void PresentWithStartupRenderer(bool on);
// True while a present call runs; the event layer defers events meanwhile.
bool IsPresenting();
// The frames presented a second and the longest wait between two, over the
// last second of presenting.
class RateMeter;
const RateMeter& PresentedFrameRate();
// The presented frames a second since the last call, still screens included
// (for the frame-rate log).
struct PresentedSpan {
    double perSecond, longestGapMs;
};
PresentedSpan TakePresentedFrameSpan(int64_t nowNs);
// Creates the renderer on first use ("gpu" first, any other after); false
// when there is none.
bool EnsurePresenter();
SDL_Renderer* GetPresenterRenderer();
// The GPU device is a processor's and was set aside while the software
// renderer draws: the frames are shown through SDL's software renderer.
bool PresenterGpuDeviceSetAside();
// The 8-bit match frame through the palette, never upscaled, with the HUD
// overlay on top when one was drawn since the last present.
void Present8BitFrame(const uint8_t* pixels, int pitch, int width, int height,
                      const PresentedColour* palette);
// Presents a 32-bit frame fitted to the window's aspect, with the controller
// prompts on top; nothing while the renderer has not yet taken in a resize of
// the window.
void PresentArgbFrame(const uint32_t* pixels, int rowBytes, int width, int height);
bool PresentClear(uint8_t r, uint8_t g, uint8_t b);

// Drawing over the frame before it is shown (the developer overlay), and
// word that the renderer it drew with is about to go.
class PresenterOverlay {
public:
    virtual ~PresenterOverlay() = default;
    virtual void Draw(SDL_Renderer* renderer) = 0;
    virtual void RendererLost(SDL_Renderer* renderer) = 0;
    // The overlay has something to show this frame, or to take off the screen.
    virtual bool NeedsPresent() { return false; }
};

// No overlay.
class InertPresenterOverlay : public PresenterOverlay {
public:
    void Draw(SDL_Renderer*) override {}
    void RendererLost(SDL_Renderer*) override {}
};

PresenterOverlay& ThePresenterOverlay();
// The window's picture was lost (uncovered, resized): the next front-end
// frame is shown even when it is the one shown last.
void ForgetPresentedFrame();

struct ControllerPrompt {
    std::string button;
    float x = 0, y = 0, size = 0;
};
void SetControllerPrompts(std::vector<ControllerPrompt> prompts);
// A prompt is drawn at half the height of a key picture, scaled with the
// frame: a few hundred pixels on the largest window. A screen's prompts are
// decoded at its first present, where a larger one would only hold the window
// (a 4,096 x 4,096 PNG takes seconds).
constexpr int kMaxPromptSide = 256;
// The most bytes a prompt's file may take: what a PNG of kMaxPromptSide
// pixels a side needs at its largest (four samples of 16 bits, stored without
// compression: its rows with their filter bytes, a sixty-fourth more for the
// stored blocks' and chunks' headers) and 64 KiB for its other chunks. Each
// deflate block may have the inflater build its tables again, so a larger
// file buys the decode more time, not more picture.
constexpr uint64_t kMaxPromptFileBytes =
    uint64_t(kMaxPromptSide) * (1 + uint64_t(kMaxPromptSide) * 8) * 65 / 64 + (uint64_t(64) << 10);
SDL_Texture* GetPromptTexture(const std::string& name);
std::vector<uint8_t> FindPromptImage(const std::string& name);

struct FittedRect {
    float x, y, w, h;
};
FittedRect FitPicture(int outWidth, int outHeight, int width, int height, bool upscale);
