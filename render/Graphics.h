#pragma once
// Graphics start-up, the software frame buffer and the 8-bit render target.
#include <cstdint>
#include <vector>

struct RenderTarget8 {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t originX = 0;
    int32_t originY = 0;
};
extern RenderTarget8 g_RenderTarget8;
// The render size asked for (640 x 480 at start) and the stored 3-D view size
// (0 meaning the whole render size).
extern int32_t g_RequestedRenderSize[2];
extern int32_t g_ViewSize[2];

// What graphics start-up asks of the window that shows the frame: its first
// size, and the reaction to a change of its size in pixels.
struct GraphicsWindowHooks {
    void (*setInitialWindowSize)() = nullptr;
    void (*onPixelSizeChanged)(int width, int height) = nullptr;
};

// Runs after the window is bound; the result is not used.
int InitGraphics(const GraphicsWindowHooks& window);
void InitLights();
void CreateRenderEngineBuffers(int flag);
void FreeFrameBuffer();
void FreeRenderEngineBuffers();
// Sizes the software frame buffer (width rounded up to a multiple of 4) and makes
// it the render target; non-zero when the size changed.
int ResizeFrameBuffer(int width, int height);
// Graphics flag by index, 0 "Textures" to 12 "PaintersOrder"; 2 is "Uncapped".
bool GetGraphicsFlag(int index);
