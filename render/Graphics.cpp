/*
 * Starts graphics, owns the 8-bit software frame and serves the "Graphics" settings of the ini.
 * InitGraphics picks a size from the window or the requested size and passes it to
 * ResizeFrameBuffer, which allocates the frame, points g_RenderTarget8 at it and sizes the edge
 * stacks to match. The settings are read lazily: LoadGraphicsSettings runs at the head of most
 * accessors and does its work once the Options singleton exists. The toggles change the copy in
 * memory and write it back to the ini at once, while shadow softness is written only by
 * SaveShadowSoftness.
 */
#include "render/Graphics.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <new>
#include <numbers>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"
#include "geometry/Vec3.h"
#include "geometry/models/ModelRenderer.h"
#include "render/SoftwareRenderer.h"
#include "render/TextureMap.h"

RenderTarget8 g_RenderTarget8;
SoftwareFrameBufferData SoftwareFrameBuffer;
EdgeStackData EdgeStacks;
int32_t g_RequestedRenderSize[2] = {640, 480};
int32_t g_ViewSize[2] = {0, 0};
GraphicsSettingsData GraphicsSettings;

// A row's position is the flag's index, shared with GraphicsSettings.flags, so the order must
// agree with the indices callers pass. The key is the name in the ini; changing one abandons the
// choice stored under it.
const GraphicsFlagRow GraphicsFlagTable[kGraphicsFlagCount] = {
    {"Textures", 1},      {"LinearFiltering", 0}, {"Uncapped", 1}, {"FullDetail", 1},
    {"SmoothShading", 0}, {"PhongShading", 0},    {"Light303", 1}, {"Light54", 1},
    {"Light180", 1},      {"SeveralLights", 0},   {"RokLight", 0}, {"ShadowMaps", 1},
    {"PaintersOrder", 1},
};

namespace {

// The size the frame buffer was last made for; a request for the same size
// changes nothing.
int32_t g_StoredFrameSize[2] = {0, 0};

bool OptionsExist() {
    return !g_GameSingletons[GameSingletons::Options].Empty();
}

// While the Options singleton is absent this returns with loaded still false, so a later call
// tries again.
void LoadGraphicsSettings() {
    if (GraphicsSettings.loaded || !OptionsExist()) return;
    const int32_t stored = ReadIniInt("Graphics", "Renderer", kRendererGpu);
    // A stored number other than the software or any-device choice falls back to kRendererGpu.
    GraphicsSettings.Renderer = stored == kRendererSoftware         ? kRendererSoftware
                                : stored == kRendererGpuOnAnyDevice ? kRendererGpuOnAnyDevice
                                                                    : kRendererGpu;
    for (int i = 0; i < kGraphicsFlagCount; ++i) {
        const GraphicsFlagRow& row = GraphicsFlagTable[i];
        // Any nonzero number counts as on and is stored as 1, which lets ToggleGraphicsFlag flip
        // the flag with an XOR.
        GraphicsSettings.flags[i] = ReadIniInt("Graphics", row.key, row.defaultValue) != 0 ? 1 : 0;
    }
    // The developer tools' slider goes from 0 to 1.5.
    GraphicsSettings.shadowSoftness =
        static_cast<float>(ReadIniIntInRange("Graphics", "ShadowSoftness", 12, 0, 150)) / 100.0f;
    GraphicsSettings.loaded = true;
}

}  // namespace

RenderShell& TheRenderShell() {
    return GamePort<RenderShell, InertRenderShell>(GameSingletons::RenderShellPort);
}

// The shell sizes the window first, so that the size queried below is the one it chose. The
// requested size stands in when there is no window or the query gives nothing usable. The shell is
// then told the rounded width, not the window's own.
int InitGraphics() {
    RenderShell& shell = TheRenderShell();
    shell.SetInitialWindowSize();
    SetRendererState(LoadTextureDll() ? 1 : 0, 0);
    int width = g_RequestedRenderSize[0], height = g_RequestedRenderSize[1];
    if (g_MainWindow) {
        int w = 0, h = 0;
        if (SDL_GetWindowSizeInPixels(g_MainWindow, &w, &h) && w > 0 && h > 0) {
            width = w;
            height = h;
        }
    }
    const bool rounded = ResizeFrameBuffer(&width, &height);
    if (!g_FullScreen) shell.OnPixelSizeChanged(width, height);
    return rounded ? 1 : 0;
}

// All three directions share the first two spherical components and differ only in the last angle.
// The model light and g_AppContext.lightAngles both start at the 303 degree light and must be
// changed together to keep describing one direction.
void InitLights() {
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
    const Vec3 l303{kHalfPi, 1.0f, 303.0f * kDegrees}, l54{kHalfPi, 1.0f, 54.0f * kDegrees},
        l180{kHalfPi, 1.0f, 180.0f * kDegrees};
    DirectionFromSpherical(&l303, &g_LightFrom303Degrees);
    DirectionFromSpherical(&l54, &g_LightFrom54Degrees);
    DirectionFromSpherical(&l180, &g_LightFrom180Degrees);
    g_WorldLightDirections[0] = g_LightFrom303Degrees;
    g_WorldLightDirections[1] = g_LightFrom54Degrees;
    g_WorldLightDirections[2] = g_LightFrom180Degrees;
    g_ModelLightDirection = g_LightFrom303Degrees;
    g_AppContext.lightAngles[0] = std::numbers::pi_v<float> / 2;
    g_AppContext.lightAngles[1] = 1.0f;
    g_AppContext.lightAngles[2] = 303.0f * kDegrees;
}

// Needs SoftwareFrameBuffer.height to be set already, since each stack gets one entry a scan line.
// A failed allocation is reported, separately for each side, and not passed on to the caller.
void CreateRenderEngineBuffers(int allocate) {
    if (allocate && SoftwareFrameBuffer.height != 0) {
        const size_t lines = static_cast<size_t>(SoftwareFrameBuffer.height);
        try {
            EdgeStacks.left.assign(lines, 0);
        } catch (const std::bad_alloc&) {
            g_AppContext.ReportError("Insufficient memory for Graphics Render Engine! (left_stack)!");
        }
        try {
            EdgeStacks.right.assign(lines, 0);
        } catch (const std::bad_alloc&) {
            g_AppContext.ReportError("Insufficient memory for Graphics Render Engine! (right_stack)!");
        }
    }
    // The camera's view record is filled here once the software renderer's
    // views exist.
}

// Clearing the stored size makes the next request allocate again even for the same dimensions, and
// the null pixel pointer tells drawing code that there is no target.
void FreeFrameBuffer() {
    SoftwareFrameBuffer.pixels = {};
    SoftwareFrameBuffer.width = 0;
    SoftwareFrameBuffer.height = 0;
    g_StoredFrameSize[0] = g_StoredFrameSize[1] = 0;
    g_RenderTarget8.pixels = nullptr;
}

void FreeRenderEngineBuffers() {
    EdgeStacks.left = {};
    EdgeStacks.right = {};
}

bool ResizeFrameBuffer(int* width, int* height) {
    if (*width == g_StoredFrameSize[0] && *height == g_StoredFrameSize[1] && g_RenderTarget8.pixels)
        return false;
    // Rounds up to the next multiple of 4: 641 becomes 644, while 640 stays.
    const int rounded = (*width + 3) & ~3;
    const bool changed = rounded != *width;
    *width = rounded;
    // The rounded width is what is stored, so the early return above matches a caller who passes
    // back the width written to it.
    g_StoredFrameSize[0] = *width;
    g_StoredFrameSize[1] = *height;
    const int w = std::max(*width, 0), h = std::max(*height, 0);
    SoftwareFrameBuffer.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    SoftwareFrameBuffer.width = w;
    SoftwareFrameBuffer.height = h;
    // Taken after the assign, which may move the pixels; the old pointer would dangle.
    g_RenderTarget8.pixels = SoftwareFrameBuffer.pixels.data();
    g_RenderTarget8.width = w;
    g_RenderTarget8.height = h;
    CreateRenderEngineBuffers(1);
    return changed;
}

int ResizeFrameBuffer(int width, int height) {
    return ResizeFrameBuffer(&width, &height) ? 1 : 0;
}

// An index out of range reads as off. Until the settings can be loaded the table's default
// answers, because the flags array is still all zero.
bool GetGraphicsFlag(int index) {
    if (index < 0 || index >= kGraphicsFlagCount) return false;
    LoadGraphicsSettings();
    return GraphicsSettings.loaded ? GraphicsSettings.flags[index] != 0
                                   : GraphicsFlagTable[index].defaultValue != 0;
}

// Does nothing without the Options singleton: the flags would not be loaded and there would be
// nowhere to store the change.
void ToggleGraphicsFlag(int index) {
    if (index < 0 || index >= kGraphicsFlagCount) return;
    LoadGraphicsSettings();
    if (!OptionsExist()) return;
    GraphicsSettings.flags[index] ^= 1;
    WriteIniInt("Graphics", GraphicsFlagTable[index].key, GraphicsSettings.flags[index]);
}

bool PresenterHasGpuDevice() {
    return TheRenderShell().HasGpuDevice();
}

int GetRenderer() {
    LoadGraphicsSettings();
    // No GPU device means software whatever is stored. Of the two GPU choices,
    // kRendererGpuOnAnyDevice is honoured at once and kRendererGpu only where the device is not a
    // CPU's.
    if (!PresenterHasGpuDevice() || GraphicsSettings.Renderer == kRendererSoftware) return 0;
    if (GraphicsSettings.Renderer == kRendererGpuOnAnyDevice) return 1;
    // A match on a processor's Vulkan driver draws a frame or two a second.
    return TheRenderShell().GpuDeviceIsCpu() ? 0 : 1;
}

// Works from the renderer in effect, not the stored number. With kRendererGpu stored on a CPU
// device GetRenderer gives 0, so the toggle stores kRendererGpuOnAnyDevice; the next toggle stores
// kRendererSoftware.
void ToggleRenderer() {
    LoadGraphicsSettings();
    if (!PresenterHasGpuDevice() || !OptionsExist()) return;
    if (GetRenderer() == 1) {
        GraphicsSettings.Renderer = kRendererSoftware;
    } else {
        GraphicsSettings.Renderer =
            TheRenderShell().GpuDeviceIsCpu() ? kRendererGpuOnAnyDevice : kRendererGpu;
    }
    WriteIniInt("Graphics", "Renderer", GraphicsSettings.Renderer);
}

float GetShadowSoftness() {
    LoadGraphicsSettings();
    return GraphicsSettings.shadowSoftness;
}

// Loads first, so that a first load later on does not overwrite the new value. Only memory
// changes, which suits a slider being dragged.
void SetShadowSoftness(float fraction) {
    LoadGraphicsSettings();
    GraphicsSettings.shadowSoftness = fraction;
}

void SaveShadowSoftness() {
    if (!OptionsExist()) return;
    // Stored in hundredths, 0.12 as 12. Rounding keeps a product just under a whole number from
    // losing a step.
    WriteIniInt("Graphics", "ShadowSoftness",
                static_cast<int32_t>(std::lround(GraphicsSettings.shadowSoftness * 100.0f)));
}

// The radius has no ini entry, so no load is needed; it stays in memory until
// ForgetGraphicsSettings puts it back to 200.
float GetRokLightRadius() {
    return GraphicsSettings.rokLightRadius;
}

void SetRokLightRadius(float radius) {
    GraphicsSettings.rokLightRadius = radius;
}

void ForgetGraphicsSettings() {
    GraphicsSettings = GraphicsSettingsData{};
}

// Without the texture library only the GPU renderer can change this; otherwise the request is
// dropped, switching off included, and 0 is returned.
int SetDromeTextured(int on) {
    if (!g_RenderToggles.textureLibraryLoaded && GetRenderer() != 1) return 0;
    return StoreDromeTextured(on);
}

int ToggleDromeTextured() {
    return SetDromeTextured(g_RenderToggles.dromeTextured ? 0 : 1);
}

int SetDisplayMode(int) {
    return 0;
}
