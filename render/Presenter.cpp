#include "render/Presenter.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstring>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"

namespace {

bool g_Presenting = false;
SDL_Renderer* g_Renderer = nullptr;
SDL_Texture* g_FrameTexture = nullptr;
SDL_Window* g_RendererWindow = nullptr;
PresenterOverlayHooks g_Overlay;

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
    if (g_Renderer && g_Overlay.rendererLost) g_Overlay.rendererLost(g_Renderer);
    if (g_FrameTexture) SDL_DestroyTexture(g_FrameTexture);
    if (g_Renderer) SDL_DestroyRenderer(g_Renderer);
    g_FrameTexture = nullptr;
    g_Renderer = nullptr;
}

bool EnsureRenderer(int width, int height) {
    if (g_RendererWindow != g_MainWindow) {
        // A window that was destroyed took its renderer and textures with it.
        g_Renderer = nullptr;
        g_FrameTexture = nullptr;
        g_RendererWindow = g_MainWindow;
    }
    if (!g_Renderer) {
        g_Renderer = SDL_CreateRenderer(g_MainWindow, nullptr);
        if (!g_Renderer) return false;
    }
    if (g_FrameTexture) {
        float w = 0, h = 0;
        SDL_GetTextureSize(g_FrameTexture, &w, &h);
        if (static_cast<int>(w) != width || static_cast<int>(h) != height) {
            SDL_DestroyTexture(g_FrameTexture);
            g_FrameTexture = nullptr;
        }
    }
    if (!g_FrameTexture) {
        g_FrameTexture = SDL_CreateTexture(g_Renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           width, height);
        if (!g_FrameTexture) return false;
    }
    return true;
}

}  // namespace

void SetPresenterOverlay(const PresenterOverlayHooks& hooks) {
    g_Overlay = hooks;
}

bool IsPresenting() {
    return g_Presenting;
}

void PresentArgbFrame(const uint32_t* pixels, int rowBytes, int width, int height) {
    if (!g_MainWindow || !pixels || width <= 0 || height <= 0 || g_Presenting) return;
    // Making the renderer lets SDL send the window's pending events; they are
    // queued like those of a present, never handled by presenting again into
    // a renderer that is only half made.
    g_Presenting = true;
    bool ready = EnsureRenderer(width, height);
    if (ready && !TargetMatchesWindow() && IsSoftwareRenderer()) {
        // A software renderer made while the window changed size can be left
        // with a surface of the old size that SDL still takes for the
        // window's; destroying it frees that surface, and a new one is made
        // on the window as it is now.
        DestroyRenderer();
        ready = EnsureRenderer(width, height);
    }
    if (!ready || !TargetMatchesWindow()) {
        g_Presenting = false;
        return;
    }
    SDL_UpdateTexture(g_FrameTexture, nullptr, pixels, rowBytes);
    int outW = 0, outH = 0;
    SDL_GetCurrentRenderOutputSize(g_Renderer, &outW, &outH);
    // Fitted to the window, centred, keeping the frame's aspect.
    float scale = std::min(static_cast<float>(outW) / width, static_cast<float>(outH) / height);
    SDL_FRect dst{(outW - width * scale) / 2, (outH - height * scale) / 2, width * scale, height * scale};
    SDL_SetRenderDrawColor(g_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_Renderer);
    SDL_RenderTexture(g_Renderer, g_FrameTexture, nullptr, &dst);
    if (g_Overlay.draw) g_Overlay.draw(g_Renderer);
    SDL_RenderPresent(g_Renderer);
    g_Presenting = false;
}
