#pragma once
// Graphics start-up, the software frame buffer and the 8-bit render target,
// the polygon filler's edge stacks, and the "Graphics" settings.
#include <cstdint>
#include <vector>

#include "app/core/RenderToggles.h"
#include "base/GraphicsFlags.h"

struct RenderTarget8 {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t originX = 0;
    int32_t originY = 0;
};
extern RenderTarget8 g_RenderTarget8;

// The 8-bit frame: one palette index a pixel, rows top-down, width a multiple of 4.
struct SoftwareFrameBufferData {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};
extern SoftwareFrameBufferData SoftwareFrameBuffer;

// Left and right x of the polygon being filled, one entry a scan line.
struct EdgeStackData {
    std::vector<uint16_t> left;
    std::vector<uint16_t> right;
    int32_t firstLine = 0;
    int32_t lastLine = 0;
};
extern EdgeStackData EdgeStacks;

// The render size asked for (640 x 480 at start) and the stored 3-D view size
// (0 meaning the whole render size).
extern int32_t g_RequestedRenderSize[2];
extern int32_t g_ViewSize[2];

// What rendering asks of the shell that shows the frame: the window's first
// size and the reaction to a change of its size in pixels, whether the
// presenter has a GPU device, and whether the splash is running (the software
// frame is then not presented).
class RenderShell {
public:
    virtual ~RenderShell() = default;
    virtual void SetInitialWindowSize() = 0;
    virtual void OnPixelSizeChanged(int width, int height) = 0;
    virtual bool HasGpuDevice() = 0;
    virtual bool SplashRunning() = 0;
    // The GPU device is a processor's software driver.
    virtual bool GpuDeviceIsCpu() { return false; }
};

// No window: nothing is sized, there is no GPU device and no splash.
class InertRenderShell : public RenderShell {
public:
    void SetInitialWindowSize() override {}
    void OnPixelSizeChanged(int, int) override {}
    bool HasGpuDevice() override { return false; }
    bool SplashRunning() override { return false; }
};

RenderShell& TheRenderShell();

// Runs after the window is bound; true when the frame width had to be rounded.
int InitGraphics();
void InitLights();
void CreateRenderEngineBuffers(int allocate);
void FreeFrameBuffer();
void FreeRenderEngineBuffers();
// Sizes the software frame buffer (width rounded up to a multiple of 4) and
// makes it the render target. Nothing happens for the size already stored.
// True when rounding changed the width, which is then written back.
bool ResizeFrameBuffer(int* width, int* height);
int ResizeFrameBuffer(int width, int height);

struct GraphicsFlagRow {
    const char* key;
    uint8_t defaultValue;
};
extern const GraphicsFlagRow GraphicsFlagTable[kGraphicsFlagCount];

// The stored "Renderer": the software renderer; the GPU renderer where the
// device is a real GPU (the default); the GPU renderer on any device, as the
// player picks it where the device is a CPU's.
constexpr int32_t kRendererSoftware = 0;
constexpr int32_t kRendererGpu = 1;
constexpr int32_t kRendererGpuOnAnyDevice = 2;

struct GraphicsSettingsData {
    int32_t Renderer = kRendererGpu;
    uint8_t flags[kGraphicsFlagCount] = {};
    bool loaded = false;
    float shadowSoftness = 0.12f;
    float rokLightRadius = 200.0f;
};
extern GraphicsSettingsData GraphicsSettings;

bool GetGraphicsFlag(int index);
void ToggleGraphicsFlag(int index);
// 1 for the GPU renderer, 0 for the software one: the stored choice where
// the presenter has a GPU device, but on a CPU device only a pick of its own.
int GetRenderer();
// Switches to the other renderer from the next frame and stores the choice.
void ToggleRenderer();
float GetShadowSoftness();
void SetShadowSoftness(float fraction);
void SaveShadowSoftness();
float GetRokLightRadius();
void SetRokLightRadius(float radius);
// The settings are read again on next use (tests, and a rewritten ini).
void ForgetGraphicsSettings();

// Whether the presenter's SDL renderer has a GPU device.
bool PresenterHasGpuDevice();

// The drome drawn textured (g_RenderToggles; "Misc" "DromeTextured", default 1).
int SetDromeTextured(int on);
int ToggleDromeTextured();
int SetDisplayMode(int mode);
