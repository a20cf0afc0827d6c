#include "render/Presenter.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "app/core/ImageChecks.h"
#include "app/core/PictureDecode.h"
#include "base/CaseBlind.h"
#include "base/DecodeDeadline.h"
#include "base/WorkerThread.h"
#include "render/Graphics.h"
#include "render/HudSurface.h"
#include "render/LinearStretch.h"
#include "render/gpu/GpuDeviceKind.h"
#include "render/gpu/GpuRenderer.h"

namespace {

bool g_Presenting = false;
SDL_Renderer* g_Renderer = nullptr;
SDL_Texture* g_FrameTexture = nullptr;  // the 32-bit front-end frame
SDL_Texture* g_MatchTexture = nullptr;  // the 8-bit frame, converted
SDL_Texture* g_HudTexture = nullptr;
SDL_Texture* g_StretchedTexture = nullptr;  // the front-end frame, stretched here
// The window the renderer was made on, by its ID: a window made after
// another was destroyed may come at the same address.
SDL_WindowID g_RendererWindow = 0;
std::vector<ControllerPrompt> g_Prompts;
std::map<std::string, SDL_Texture*> g_PromptTextures;

// Sets the flag for one present call and clears it on every way out.
struct PresentingScope {
    PresentingScope() { g_Presenting = true; }
    ~PresentingScope() { g_Presenting = false; }
};

// While the start-up asks for it, the presenter draws with SDL's software
// renderer on the window's own surface: the "gpu" renderer probes every
// installed Vulkan driver before it can draw. The usual choice is made at the
// first present after that.
bool g_StartupRendererWanted = false;
bool g_StartupRenderer = false;

// On a processor's Vulkan driver SDL's "gpu" renderer takes longer to show a
// frame than the software renderer takes to draw it. While the software
// renderer draws there, frames are shown with SDL's software renderer and the
// GPU device is set aside; it is made again when the GPU renderer is picked.
bool g_GpuDeviceSetAside = false;
// Counts the renderers made: a new one starts with an empty window.
uint64_t g_RendererMade = 0;

void ForgetTextures() {
    g_FrameTexture = g_MatchTexture = g_HudTexture = g_StretchedTexture = nullptr;
    g_PromptTextures.clear();
}

// The renderer draws into a target of the window's present size. Until a
// resize has reached the renderer, presenting would draw into a surface of
// the old size.
bool TargetMatchesWindow() {
    int windowW = 0, windowH = 0, outW = 0, outH = 0;
    if (!SDL_GetWindowSizeInPixels(g_MainWindow, &windowW, &windowH)) return false;
    if (!SDL_GetRenderOutputSize(g_Renderer, &outW, &outH)) return false;
    return windowW == outW && windowH == outH && outW > 0 && outH > 0;
}

bool IsSoftwareRenderer() {
    const char* name = SDL_GetRendererName(g_Renderer);
    return name && std::strcmp(name, SDL_SOFTWARE_RENDERER) == 0;
}

void DestroyRenderer() {
    if (g_Renderer) ThePresenterOverlay().RendererLost(g_Renderer);
    for (SDL_Texture* t : {g_FrameTexture, g_MatchTexture, g_HudTexture, g_StretchedTexture})
        if (t) SDL_DestroyTexture(t);
    for (auto& [name, t] : g_PromptTextures)
        if (t) SDL_DestroyTexture(t);
    ForgetTextures();
    // The GPU renderer's objects live on this renderer's device.
    ReleaseGpuRenderer();
    if (g_Renderer) SDL_DestroyRenderer(g_Renderer);
    g_Renderer = nullptr;
}

bool RendererNamed() {
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return named && *named;
}

bool CreateRenderer() {
    ++g_RendererMade;
    // A GPU driver's threads start here (a processor's Vulkan driver starts one a core).
    const ScopedProgramPriority atProgramPriority;
    // A renderer named by the user (SDL's driver hint) is taken as asked;
    // otherwise the "gpu" renderer first, so that its device can be shared.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if ((!named || !*named) && (g_StartupRendererWanted || g_GpuDeviceSetAside)) {
        // The window's surface must be a plain one: one drawn through an
        // accelerated renderer would probe the drivers all the same.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        g_Renderer = SDL_CreateRenderer(g_MainWindow, SDL_SOFTWARE_RENDERER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        g_StartupRenderer = g_Renderer != nullptr && g_StartupRendererWanted;
        if (g_Renderer) {
            if (g_GpuDeviceSetAside) SDL_SetRenderVSync(g_Renderer, 1);
            return true;
        }
    }
    if (!named || !*named) {
        SDL_PropertiesID props = SDL_CreateProperties();
        SDL_SetStringProperty(props, SDL_PROP_RENDERER_CREATE_NAME_STRING, "gpu");
        SDL_SetPointerProperty(props, SDL_PROP_RENDERER_CREATE_WINDOW_POINTER, g_MainWindow);
        SDL_SetBooleanProperty(props, "SDL.renderer.create.gpu.shaders_spirv", true);
        SDL_SetBooleanProperty(props, "SDL.renderer.create.gpu.shaders_dxil", true);
        g_Renderer = SDL_CreateRendererWithProperties(props);
        SDL_DestroyProperties(props);
    }
    if (!g_Renderer) g_Renderer = SDL_CreateRenderer(g_MainWindow, nullptr);
    if (!g_Renderer) g_AppContext.ReportError("SDL could not make a renderer: %s", SDL_GetError());
    // An uncapped match draws as often as the display shows, not as often
    // as a core can (SDL waits in the present where the driver does not).
    if (g_Renderer) SDL_SetRenderVSync(g_Renderer, 1);
    return true;
}

bool EnsureWindowRenderer() {
    if (!g_MainWindow) return false;
    if (g_StartupRenderer && !g_StartupRendererWanted && g_RendererWindow == SDL_GetWindowID(g_MainWindow)) {
        DestroyRenderer();
        // No other renderer can be made on a window that keeps a surface.
        if (SDL_WindowHasSurface(g_MainWindow)) SDL_DestroyWindowSurface(g_MainWindow);
        g_StartupRenderer = false;
    }
    if (g_RendererWindow != SDL_GetWindowID(g_MainWindow)) {
        // A window that was destroyed took its renderer and textures with it,
        // and the renderer's GPU device with everything made on it.
        g_Renderer = nullptr;
        g_StartupRenderer = false;
        g_GpuDeviceSetAside = false;
        ForgetTextures();
        ForgetGpuRenderer();
        g_RendererWindow = SDL_GetWindowID(g_MainWindow);
    }
    if (!g_Renderer) CreateRenderer();
    return g_Renderer != nullptr;
}

// A streaming texture of the format and size, re-made when either differs.
bool EnsureTexture(SDL_Texture*& texture, SDL_PixelFormat format, int width, int height,
                   SDL_ScaleMode scale) {
    if (texture) {
        float w = 0, h = 0;
        SDL_GetTextureSize(texture, &w, &h);
        if (static_cast<int>(w) != width || static_cast<int>(h) != height || texture->format != format) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (!texture) {
        texture = SDL_CreateTexture(g_Renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) return false;
        SDL_SetTextureScaleMode(texture, scale);
    }
    return true;
}

// Sets the GPU device aside, or makes it again, as the renderer choice asks.
void FitRendererToChoice() {
    if (!g_Renderer || RendererNamed()) return;
    if (g_GpuDeviceSetAside) {
        if (GetRenderer() != 1) return;
        DestroyRenderer();
        if (SDL_WindowHasSurface(g_MainWindow)) SDL_DestroyWindowSurface(g_MainWindow);
        g_GpuDeviceSetAside = false;
        EnsureWindowRenderer();
        return;
    }
    SDL_GPUDevice* device = GetRendererGpuDevice(g_Renderer);
    if (!device || !GpuDeviceIsCpu(device) || GetRenderer() != 0) return;
    DestroyRenderer();
    g_GpuDeviceSetAside = true;
    EnsureWindowRenderer();
}

// Ready to draw into a target of the window's size.
bool ReadyToPresent() {
    bool ready = EnsureWindowRenderer();
    if (ready) {
        FitRendererToChoice();
        ready = g_Renderer != nullptr;
    }
    if (ready && !TargetMatchesWindow() && IsSoftwareRenderer()) {
        // A software renderer made while the window changed size can be left
        // with a surface of the old size that SDL still takes for the
        // window's; destroying it frees that surface, and a new one is made
        // on the window as it is now.
        DestroyRenderer();
        ready = EnsureWindowRenderer();
    }
    return ready && TargetMatchesWindow();
}

// The HUD drawn into the converted frame rather than blended over it by the
// renderer: the same pixels (its colours are opaque or wholly clear, and its
// magnification picks source pixels as the software renderer's does) without
// a scaled, blended pass over the whole window.
struct HudOnFrame {
    const HudOverlayView* hud = nullptr;
    // Per HUD column: the first frame column that shows it and how many do.
    std::vector<int32_t> firstX, countX;
};

// Each palette entry {b, g, r, 0} as an opaque 32-bit pixel, written into the
// locked texture; 255 clear when asked; the HUD on top when given.
void ConvertIndexed(const uint8_t* pixels, int pitch, int width, int height, const PresentedColour* palette,
                    bool transparent255, SDL_Texture* texture, HudOnFrame* hudOnFrame = nullptr) {
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i) {
        const PresentedColour& c = palette[i];
        lut[i] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    if (transparent255) lut[255] = 0;
    void* locked = nullptr;
    int lockedPitch = 0;
    if (!SDL_LockTexture(texture, nullptr, &locked, &lockedPitch)) return;
    const HudOverlayView* hud = hudOnFrame ? hudOnFrame->hud : nullptr;
    // The software renderer's nearest pick in 16.16 fixed point: the centre
    // of each destination pixel.
    uint64_t stepY = 0, posY = 0;
    if (hud) {
        const int hudW = hud->width * hud->scale, hudH = hud->height * hud->scale;
        const uint64_t stepX = (uint64_t(hud->width) << 16) / uint64_t(hudW);
        hudOnFrame->firstX.assign(size_t(hud->width), 0);
        hudOnFrame->countX.assign(size_t(hud->width), 0);
        uint64_t posX = stepX / 2;
        for (int x = 0; x < hudW; ++x, posX += stepX) {
            const size_t column = std::min<size_t>(size_t(posX >> 16), size_t(hud->width) - 1);
            if (hudOnFrame->countX[column]++ == 0) hudOnFrame->firstX[column] = hud->offsetX + x;
        }
        stepY = (uint64_t(hud->height) << 16) / uint64_t(hudH);
        posY = stepY / 2;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = pixels + size_t(y) * size_t(pitch);
        auto* out =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + size_t(y) * size_t(lockedPitch));
        for (int x = 0; x < width; ++x) out[x] = lut[in[x]];
        if (!hud || y < hud->offsetY || y >= hud->offsetY + hud->height * hud->scale) continue;
        const uint8_t* hudRow = hud->pixels + size_t(posY >> 16) * size_t(hud->pitch);
        posY += stepY;
        // Mostly clear: eight clear pixels are passed over at once.
        const int32_t* firstX = hudOnFrame->firstX.data();
        const int32_t* countX = hudOnFrame->countX.data();
        for (int column = 0; column < hud->width; ++column) {
            if (column + 8 <= hud->width) {
                uint64_t eight;
                std::memcpy(&eight, hudRow + column, 8);
                if (eight == ~uint64_t{0}) {
                    column += 7;
                    continue;
                }
            }
            const uint8_t index = hudRow[column];
            if (index == 255) continue;
            const uint32_t colour = lut[index];
            for (int32_t x = firstX[column], n = countX[column]; n > 0; --n, ++x) out[x] = colour;
        }
    }
    SDL_UnlockTexture(texture);
}

// The HUD lies wholly on a frame drawn unscaled by the software renderer.
bool HudFitsOnFrame(const HudOverlayView& hud, int width, int height, const FittedRect& fit) {
    if (!hud.pixels || hud.width <= 0 || hud.height <= 0 || hud.scale <= 0 || hud.pitch < hud.width)
        return false;
    if (fit.w != static_cast<float>(width) || fit.h != static_cast<float>(height)) return false;
    return hud.offsetX >= 0 && hud.offsetY >= 0 && hud.offsetX + int64_t(hud.width) * hud.scale <= width &&
           hud.offsetY + int64_t(hud.height) * hud.scale <= height;
}

// A screen that waited more than two seconds for a change was not drawing.
RateMeter g_PresentRate(2000000000);

void Finish() {
    ThePresenterOverlay().Draw(g_Renderer);
    SDL_RenderPresent(g_Renderer);
    g_PresentRate.Count(ReadSteadyClockNs());
}

}  // namespace

PresenterOverlay& ThePresenterOverlay() {
    return GamePort<PresenterOverlay, InertPresenterOverlay>(GameSingletons::PresenterOverlayPort);
}

FittedRect FitPicture(int outW, int outH, int w, int h, bool upscale) {
    float k = std::min(static_cast<float>(outW) / static_cast<float>(w),
                       static_cast<float>(outH) / static_cast<float>(h));
    if (!upscale) k = std::min(k, 1.0f);
    const float fw = static_cast<float>(w) * k, fh = static_cast<float>(h) * k;
    return {(static_cast<float>(outW) - fw) / 2, (static_cast<float>(outH) - fh) / 2, fw, fh};
}

namespace {

FittedRect FitToOutput(int width, int height, bool upscale) {
    int outW = 0, outH = 0;
    SDL_GetCurrentRenderOutputSize(g_Renderer, &outW, &outH);
    return FitPicture(outW, outH, width, height, upscale);
}

// Clears the window to black and draws the picture centred on it; an opaque
// picture that covers the whole window needs no clearing.
void DrawFitted(SDL_Texture* texture, const FittedRect& fit, bool opaque) {
    int outW = 0, outH = 0;
    SDL_GetCurrentRenderOutputSize(g_Renderer, &outW, &outH);
    const bool covers =
        fit.x == 0 && fit.y == 0 && fit.w == static_cast<float>(outW) && fit.h == static_cast<float>(outH);
    if (!opaque || !covers) {
        SDL_SetRenderDrawColor(g_Renderer, 0, 0, 0, 255);
        if (opaque && IsSoftwareRenderer() && fit.x >= 0 && fit.y >= 0) {
            // Only the bars around the picture, a pixel into it on each side
            // (the renderer cuts its place to whole pixels), since the
            // picture covers the rest.
            const float x0 = std::floor(fit.x) + 1, y0 = std::floor(fit.y) + 1;
            const float x1 = std::floor(fit.x) + std::floor(fit.w) - 1;
            const float y1 = std::floor(fit.y) + std::floor(fit.h) - 1;
            const float w = static_cast<float>(outW), h = static_cast<float>(outH);
            const SDL_FRect bars[4] = {{0, 0, w, y0}, {0, y1, w, h - y1}, {0, 0, x0, h}, {x1, 0, w - x1, h}};
            for (const SDL_FRect& bar : bars)
                if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(g_Renderer, &bar);
        } else {
            SDL_RenderClear(g_Renderer);
        }
    }
    const SDL_FRect dst{fit.x, fit.y, fit.w, fit.h};
    SDL_RenderTexture(g_Renderer, texture, nullptr, &dst);
}

}  // namespace

void PresentWithStartupRenderer(bool on) {
    g_StartupRendererWanted = on;
}

bool IsPresenting() {
    return g_Presenting;
}

const RateMeter& PresentedFrameRate() {
    return g_PresentRate;
}

PresentedSpan TakePresentedFrameSpan(int64_t nowNs) {
    const RateMeter::Span span = g_PresentRate.TakeSpan(nowNs);
    return {span.perSecond, span.longestGapMs};
}

bool EnsurePresenter() {
    if (g_Presenting) return g_Renderer != nullptr;
    PresentingScope scope;
    return EnsureWindowRenderer();
}

SDL_Renderer* GetPresenterRenderer() {
    return g_Renderer;
}

bool PresenterGpuDeviceSetAside() {
    return g_GpuDeviceSetAside && g_Renderer && g_MainWindow &&
           g_RendererWindow == SDL_GetWindowID(g_MainWindow);
}

void Present8BitFrame(const uint8_t* pixels, int pitch, int width, int height,
                      const PresentedColour* palette) {
    if (g_Presenting) return;
    PresentingScope scope;
    ForgetPresentedFrame();
    if (!pixels || !palette || width <= 0 || height <= 0 || pitch < width || !ReadyToPresent()) return;
    const FittedRect fit = FitToOutput(width, height, false);
    bool hudTaken = false, hudDrawn = false;
    HudOverlayView hud;
    if (GetRenderer() == 1) {
        // No GPU frame this time: nothing new is shown.
        SDL_Texture* picture = RenderHardwareFrame(g_Renderer, width, height, palette);
        if (!picture) return;
        DrawFitted(picture, fit, false);
    } else {
        if (!EnsureTexture(g_MatchTexture, SDL_PIXELFORMAT_XRGB8888, width, height, SDL_SCALEMODE_LINEAR))
            return;
        hudTaken = TakeHudOverlay();
        if (hudTaken) hud = GetHudOverlay();
        static HudOnFrame hudOnFrame;
        hudOnFrame.hud =
            hudTaken && IsSoftwareRenderer() && HudFitsOnFrame(hud, width, height, fit) ? &hud : nullptr;
        hudDrawn = hudOnFrame.hud != nullptr;
        ConvertIndexed(pixels, pitch, width, height, palette, false, g_MatchTexture, &hudOnFrame);
        DrawFitted(g_MatchTexture, fit, true);
    }
    if (!hudTaken && TakeHudOverlay()) {
        hudTaken = true;
        hud = GetHudOverlay();
    }
    if (hudTaken && !hudDrawn) {
        if (hud.pixels && hud.width > 0 && hud.height > 0 &&
            EnsureTexture(g_HudTexture, SDL_PIXELFORMAT_ARGB8888, hud.width, hud.height,
                          SDL_SCALEMODE_NEAREST)) {
            ConvertIndexed(hud.pixels, hud.pitch, hud.width, hud.height, palette, true, g_HudTexture);
            SDL_SetTextureBlendMode(g_HudTexture, SDL_BLENDMODE_BLEND);
            const float k = fit.w / static_cast<float>(width);
            const SDL_FRect h{static_cast<float>(hud.offsetX) * k + fit.x,
                              static_cast<float>(hud.offsetY) * k + fit.y,
                              static_cast<float>(hud.width * hud.scale) * k,
                              static_cast<float>(hud.height * hud.scale) * k};
            SDL_RenderTexture(g_Renderer, g_HudTexture, nullptr, &h);
        }
    }
    Finish();
}

namespace {

// The front-end frame shown last, with the size it was shown at: the front
// end draws again whenever a control moves, mostly the picture it showed.
std::vector<uint32_t> g_PresentedArgb;
int g_PresentedArgbSize[4] = {};
uint64_t g_PresentedArgbRenderer = 0;

// The front-end frame stretched to the window where the software renderer
// draws: its lights and controls change a few rows at a time.
LinearStretch g_Stretch;

// The rows that differ from the frame shown last (all of them when that one
// is unknown or of another size); the frame is then kept as the one shown.
struct FrameChange {
    bool same = false;
    int firstRow = 0, lastRow = -1;
};

FrameChange CompareWithPresented(const uint32_t* pixels, int rowBytes, int width, int height) {
    int outW = 0, outH = 0;
    SDL_GetCurrentRenderOutputSize(g_Renderer, &outW, &outH);
    const int size[4] = {width, height, outW, outH};
    const bool sameSize = std::equal(std::begin(size), std::end(size), std::begin(g_PresentedArgbSize));
    const size_t rowPixels = size_t(width);
    FrameChange change{false, 0, height - 1};
    if (sameSize && g_PresentedArgbRenderer == g_RendererMade &&
        g_PresentedArgb.size() == rowPixels * size_t(height)) {
        auto rowSame = [&](int y) {
            return std::memcmp(g_PresentedArgb.data() + size_t(y) * rowPixels,
                               reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(rowBytes),
                               rowPixels * 4) == 0;
        };
        while (change.firstRow < height && rowSame(change.firstRow)) ++change.firstRow;
        while (change.lastRow >= change.firstRow && rowSame(change.lastRow)) --change.lastRow;
        if (change.firstRow > change.lastRow) {
            change.same = g_Prompts.empty();
            return change;
        }
    } else {
        g_Stretch.Forget();
    }
    g_PresentedArgb.resize(rowPixels * size_t(height));
    for (int y = change.firstRow; y <= change.lastRow; ++y)
        std::memcpy(g_PresentedArgb.data() + size_t(y) * rowPixels,
                    reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(rowBytes), rowPixels * 4);
    std::copy(std::begin(size), std::end(size), std::begin(g_PresentedArgbSize));
    g_PresentedArgbRenderer = g_RendererMade;
    return change;
}

// The frame stretched here rather than by the software renderer, which would
// stretch the whole of it for every change; false where another renderer
// draws or nothing is stretched.
bool DrawStretchedHere(const uint32_t* pixels, int rowBytes, int width, int height, const FittedRect& fit,
                       const FrameChange& change) {
    const int stretchedW = static_cast<int>(fit.w), stretchedH = static_cast<int>(fit.h);
    if (!IsSoftwareRenderer() || stretchedW <= 0 || stretchedH <= 0 || stretchedW > 65535 ||
        stretchedH > 65535 || width > 65535 || height > 65535 ||
        (stretchedW == width && stretchedH == height))
        return false;
    LinearStretch::Rows rows = g_Stretch.Update(pixels, rowBytes, width, height, stretchedW, stretchedH,
                                                change.firstRow, change.lastRow);
    SDL_Texture* before = g_StretchedTexture;
    if (!EnsureTexture(g_StretchedTexture, SDL_PIXELFORMAT_XRGB8888, stretchedW, stretchedH,
                       SDL_SCALEMODE_NEAREST))
        return false;
    if (before != g_StretchedTexture) rows = {0, stretchedH};
    if (rows.end > rows.first) {
        const SDL_Rect band{0, rows.first, stretchedW, rows.end - rows.first};
        SDL_UpdateTexture(g_StretchedTexture, &band,
                          g_Stretch.Pixels() + size_t(rows.first) * size_t(stretchedW), stretchedW * 4);
    }
    DrawFitted(g_StretchedTexture,
               FittedRect{fit.x, fit.y, static_cast<float>(stretchedW), static_cast<float>(stretchedH)},
               true);
    return true;
}

}  // namespace

void ForgetPresentedFrame() {
    g_PresentedArgb.clear();
    g_Stretch.Forget();
}

void PresentArgbFrame(const uint32_t* pixels, int rowBytes, int width, int height) {
    if (!g_MainWindow || !pixels || width <= 0 || height <= 0 || g_Presenting) return;
    // Making the renderer lets SDL send the window's pending events; they are
    // queued like those of a present, never handled by presenting again into
    // a renderer that is only half made.
    PresentingScope scope;
    if (!ReadyToPresent()) return;
    if (rowBytes < width * 4) return;
    // Nothing new to show: the window keeps its picture.
    const FrameChange change = CompareWithPresented(pixels, rowBytes, width, height);
    if (change.same && !ThePresenterOverlay().NeedsPresent()) return;
    const FittedRect fit = FitToOutput(width, height, true);
    if (!DrawStretchedHere(pixels, rowBytes, width, height, fit, change)) {
        if (!EnsureTexture(g_FrameTexture, SDL_PIXELFORMAT_XRGB8888, width, height, SDL_SCALEMODE_LINEAR))
            return;
        SDL_UpdateTexture(g_FrameTexture, nullptr, pixels, rowBytes);
        DrawFitted(g_FrameTexture, fit, true);
    }
    const float k = fit.w / static_cast<float>(width);
    for (const ControllerPrompt& p : g_Prompts) {
        SDL_Texture* t = GetPromptTexture(p.button);
        if (!t) continue;
        const SDL_FRect r{p.x * k + fit.x, p.y * k + fit.y, p.size * k, p.size * k};
        SDL_RenderTexture(g_Renderer, t, nullptr, &r);
    }
    Finish();
}

bool PresentClear(uint8_t r, uint8_t g, uint8_t b) {
    if (g_Presenting) return false;
    PresentingScope scope;
    ForgetPresentedFrame();
    if (!ReadyToPresent()) return false;
    SDL_SetRenderDrawColor(g_Renderer, r, g, b, 255);
    SDL_RenderClear(g_Renderer);
    Finish();
    return true;
}

void SetControllerPrompts(std::vector<ControllerPrompt> prompts) {
    g_Prompts = std::move(prompts);
    ForgetPresentedFrame();
}

namespace {

// The pack entry of a prompt's picture, or "" for a name that has none.
std::string PromptEntry(const std::string& name) {
    static const struct {
        const char* name;
        const char* file;
    } kPrompts[] = {
        {"A", "xbox_button_color_a.png"},       {"B", "xbox_button_color_b.png"},
        {"X", "xbox_button_color_x.png"},       {"Y", "xbox_button_color_y.png"},
        {"LeftShoulder", "xbox_lb.png"},        {"RightShoulder", "xbox_rb.png"},
        {"LeftTrigger", "xbox_lt.png"},         {"RightTrigger", "xbox_rt.png"},
        {"DPadUp", "xbox_dpad_up.png"},         {"DPadDown", "xbox_dpad_down.png"},
        {"DPadLeft", "xbox_dpad_left.png"},     {"DPadRight", "xbox_dpad_right.png"},
        {"Back", "xbox_button_back.png"},       {"Start", "xbox_button_start.png"},
        {"StickUp", "xbox_stick_l_up.png"},     {"StickDown", "xbox_stick_l_down.png"},
        {"StickLeft", "xbox_stick_l_left.png"}, {"StickRight", "xbox_stick_l_right.png"},
    };
    for (const auto& row : kPrompts)
        if (EqualsNoCase(row.name, name)) return std::string("prompts/") + row.file;
    return {};
}

SDL_Texture* LoadPromptTexture(const std::string& name) {
    const std::string entry = PromptEntry(name);
    const auto found = g_DataPackIndex.find(entry);
    if (!g_Renderer || found == g_DataPackIndex.end()) return nullptr;
    if (found->second.uncompressedSize > kMaxPromptFileBytes) {
        SDL_Log("Prompt %s left out: its %u bytes are more than a prompt's picture needs (%llu)",
                entry.c_str(), unsigned(found->second.uncompressedSize),
                static_cast<unsigned long long>(kMaxPromptFileBytes));
        return nullptr;
    }
    // The pack's inflater and the picture's decoder share the one budget: both
    // run on the main thread as a screen first shows its prompts.
    const ScopedDecodeDeadline deadline(kPictureDecodeBudgetNs);
    const std::vector<uint8_t> bytes = DataPack::Extract(entry);
    SDL_Texture* texture = nullptr;
    if (!deadline.Expired()) {
        const DecodedPicture decoded =
            DecodePicture(bytes, {kPngPicture, kMaxPromptSide, kPictureDecodeBudgetNs, 4, false});
        if (decoded.outcome == PictureOutcome::kDecoded) {
            const int w = decoded.width, h = decoded.height;
            texture = SDL_CreateTexture(g_Renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (texture) {
                SDL_UpdateTexture(texture, nullptr, decoded.pixels.get(), w * 4);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_LINEAR);
            }
        }
    }
    if (deadline.Expired())
        SDL_Log("Prompt %s left out: %s", entry.c_str(), DecodeTimeFault(kPictureDecodeBudgetNs).c_str());
    return texture;
}

}  // namespace

std::vector<uint8_t> FindPromptImage(const std::string& name) {
    const std::string entry = PromptEntry(name);
    return entry.empty() ? std::vector<uint8_t>() : DataPack::Extract(entry);
}

SDL_Texture* GetPromptTexture(const std::string& name) {
    if (auto found = g_PromptTextures.find(name); found != g_PromptTextures.end()) return found->second;
    SDL_Texture* texture = LoadPromptTexture(name);
    g_PromptTextures[name] = texture;
    return texture;
}
