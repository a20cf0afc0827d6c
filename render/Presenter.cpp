#include "render/Presenter.h"

#include <SDL3/SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/GameClock.h"
#include "app/core/GameSingletons.h"
#include "base/CaseBlind.h"
#include "render/Graphics.h"
#include "render/HudSurface.h"
#include "render/gpu/GpuDeviceKind.h"
#include "render/gpu/GpuRenderer.h"

namespace {

bool g_Presenting = false;
SDL_Renderer* g_Renderer = nullptr;
SDL_Texture* g_FrameTexture = nullptr;  // the 32-bit front-end frame
SDL_Texture* g_MatchTexture = nullptr;  // the 8-bit frame, converted
SDL_Texture* g_HudTexture = nullptr;
SDL_Window* g_RendererWindow = nullptr;
std::vector<uint32_t> g_Converted;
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
    g_FrameTexture = g_MatchTexture = g_HudTexture = nullptr;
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
    for (SDL_Texture* t : {g_FrameTexture, g_MatchTexture, g_HudTexture})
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
    if (g_StartupRenderer && !g_StartupRendererWanted && g_RendererWindow == g_MainWindow) {
        DestroyRenderer();
        // No other renderer can be made on a window that keeps a surface.
        if (SDL_WindowHasSurface(g_MainWindow)) SDL_DestroyWindowSurface(g_MainWindow);
        g_StartupRenderer = false;
    }
    if (g_RendererWindow != g_MainWindow) {
        // A window that was destroyed took its renderer and textures with it,
        // and the renderer's GPU device with everything made on it.
        g_Renderer = nullptr;
        g_StartupRenderer = false;
        g_GpuDeviceSetAside = false;
        ForgetTextures();
        ForgetGpuRenderer();
        g_RendererWindow = g_MainWindow;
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

// Each palette entry {b, g, r, 0} as an opaque 32-bit pixel; 255 clear when asked.
void ConvertIndexed(const uint8_t* pixels, int pitch, int width, int height, const PresentedColour* palette,
                    bool transparent255, SDL_Texture* texture) {
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i) {
        const PresentedColour& c = palette[i];
        lut[i] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    if (transparent255) lut[255] = 0;
    g_Converted.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = pixels + size_t(y) * size_t(pitch);
        uint32_t* out = g_Converted.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) out[x] = lut[in[x]];
    }
    SDL_UpdateTexture(texture, nullptr, g_Converted.data(), width * 4);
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

// Clears the window to black and draws the picture centred on it.
FittedRect DrawCentred(SDL_Texture* texture, int width, int height, bool upscale) {
    int outW = 0, outH = 0;
    SDL_GetCurrentRenderOutputSize(g_Renderer, &outW, &outH);
    const FittedRect fit = FitPicture(outW, outH, width, height, upscale);
    SDL_SetRenderDrawColor(g_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_Renderer);
    const SDL_FRect dst{fit.x, fit.y, fit.w, fit.h};
    SDL_RenderTexture(g_Renderer, texture, nullptr, &dst);
    return fit;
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

bool EnsurePresenter() {
    if (g_Presenting) return g_Renderer != nullptr;
    PresentingScope scope;
    return EnsureWindowRenderer();
}

SDL_Renderer* GetPresenterRenderer() {
    return g_Renderer;
}

bool PresenterGpuDeviceSetAside() {
    return g_GpuDeviceSetAside && g_Renderer && g_RendererWindow == g_MainWindow;
}

void Present8BitFrame(const uint8_t* pixels, int pitch, int width, int height,
                      const PresentedColour* palette) {
    if (g_Presenting) return;
    PresentingScope scope;
    ForgetPresentedFrame();
    if (!pixels || !palette || width <= 0 || height <= 0 || pitch < width || !ReadyToPresent()) return;
    SDL_Texture* picture = nullptr;
    if (GetRenderer() == 1) {
        // No GPU frame this time: nothing new is shown.
        picture = RenderHardwareFrame(g_Renderer, width, height, palette);
        if (!picture) return;
    } else {
        if (!EnsureTexture(g_MatchTexture, SDL_PIXELFORMAT_ARGB8888, width, height, SDL_SCALEMODE_LINEAR))
            return;
        ConvertIndexed(pixels, pitch, width, height, palette, false, g_MatchTexture);
        picture = g_MatchTexture;
    }
    const FittedRect fit = DrawCentred(picture, width, height, false);
    if (TakeHudOverlay()) {
        const HudOverlayView hud = GetHudOverlay();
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

bool SameAsPresented(const uint32_t* pixels, int rowBytes, int width, int height) {
    int outW = 0, outH = 0;
    SDL_GetCurrentRenderOutputSize(g_Renderer, &outW, &outH);
    const int size[4] = {width, height, outW, outH};
    const bool sameSize = std::equal(std::begin(size), std::end(size), std::begin(g_PresentedArgbSize));
    const size_t rowPixels = size_t(width);
    bool same = sameSize && g_PresentedArgbRenderer == g_RendererMade && g_Prompts.empty() &&
                g_PresentedArgb.size() == rowPixels * size_t(height);
    for (int y = 0; same && y < height; ++y)
        same = std::memcmp(g_PresentedArgb.data() + size_t(y) * rowPixels,
                           reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(rowBytes),
                           rowPixels * 4) == 0;
    if (same) return true;
    g_PresentedArgb.resize(rowPixels * size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(g_PresentedArgb.data() + size_t(y) * rowPixels,
                    reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(rowBytes), rowPixels * 4);
    std::copy(std::begin(size), std::end(size), std::begin(g_PresentedArgbSize));
    g_PresentedArgbRenderer = g_RendererMade;
    return false;
}

}  // namespace

void ForgetPresentedFrame() {
    g_PresentedArgb.clear();
}

void PresentArgbFrame(const uint32_t* pixels, int rowBytes, int width, int height) {
    if (!g_MainWindow || !pixels || width <= 0 || height <= 0 || g_Presenting) return;
    // Making the renderer lets SDL send the window's pending events; they are
    // queued like those of a present, never handled by presenting again into
    // a renderer that is only half made.
    PresentingScope scope;
    if (!ReadyToPresent()) return;
    // Nothing new to show: the window keeps its picture.
    if (rowBytes >= width * 4 && SameAsPresented(pixels, rowBytes, width, height) &&
        !ThePresenterOverlay().NeedsPresent())
        return;
    if (!EnsureTexture(g_FrameTexture, SDL_PIXELFORMAT_XRGB8888, width, height, SDL_SCALEMODE_LINEAR)) return;
    SDL_UpdateTexture(g_FrameTexture, nullptr, pixels, rowBytes);
    const FittedRect fit = DrawCentred(g_FrameTexture, width, height, true);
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

std::vector<uint8_t> FindPromptImage(const std::string& name) {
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
        if (EqualsNoCase(row.name, name)) return DataPack::Extract(std::string("prompts/") + row.file);
    return {};
}

SDL_Texture* GetPromptTexture(const std::string& name) {
    if (auto found = g_PromptTextures.find(name); found != g_PromptTextures.end()) return found->second;
    SDL_Texture* texture = nullptr;
    const std::vector<uint8_t> bytes = FindPromptImage(name);
    if (!bytes.empty() && g_Renderer && bytes.size() <= size_t(INT32_MAX)) {
        int w = 0, h = 0, n = 0;
        if (stbi_uc* rgba =
                stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4)) {
            texture = SDL_CreateTexture(g_Renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (texture) {
                SDL_UpdateTexture(texture, nullptr, rgba, w * 4);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_LINEAR);
            }
            stbi_image_free(rgba);
        }
    }
    g_PromptTextures[name] = texture;
    return texture;
}
