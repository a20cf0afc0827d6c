#include "render/Graphics.h"

#include <cmath>
#include <numbers>

#include "app/core/AppContext.h"

RenderTarget8 g_RenderTarget8;
int32_t g_RequestedRenderSize[2] = {640, 480};
int32_t g_ViewSize[2] = {0, 0};

namespace {
std::vector<uint8_t> g_SoftwareFrameBuffer;
std::vector<int16_t> g_LeftEdges;
std::vector<int16_t> g_RightEdges;
}  // namespace

int InitGraphics(const GraphicsWindowHooks& window) {
    if (window.setInitialWindowSize) window.setInitialWindowSize();
    ResizeFrameBuffer(g_RequestedRenderSize[0], g_RequestedRenderSize[1]);
    if (window.onPixelSizeChanged)
        window.onPixelSizeChanged(g_RequestedRenderSize[0], g_RequestedRenderSize[1]);
    return 1;
}

void InitLights() {
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    g_AppContext.lightAngles[0] = std::numbers::pi_v<float> / 2;
    g_AppContext.lightAngles[1] = 1.0f;
    g_AppContext.lightAngles[2] = 303.0f * kDegrees;
}

void CreateRenderEngineBuffers(int flag) {
    if (flag == 0 || g_RenderTarget8.height <= 0) return;
    g_LeftEdges.assign(static_cast<size_t>(g_RenderTarget8.height), 0);
    g_RightEdges.assign(static_cast<size_t>(g_RenderTarget8.height), 0);
}

void FreeFrameBuffer() {
    g_SoftwareFrameBuffer.clear();
    g_SoftwareFrameBuffer.shrink_to_fit();
    g_RenderTarget8.pixels = nullptr;
}

void FreeRenderEngineBuffers() {
    g_LeftEdges = {};
    g_RightEdges = {};
}

int ResizeFrameBuffer(int width, int height) {
    width = (width + 3) & ~3;
    bool changed = width != g_RenderTarget8.width || height != g_RenderTarget8.height ||
                   g_RenderTarget8.pixels == nullptr;
    g_SoftwareFrameBuffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    g_RenderTarget8.pixels = g_SoftwareFrameBuffer.data();
    g_RenderTarget8.width = width;
    g_RenderTarget8.height = height;
    if (!g_LeftEdges.empty()) CreateRenderEngineBuffers(1);
    return changed ? 1 : 0;
}

bool GetGraphicsFlag(int) {
    return false;
}
