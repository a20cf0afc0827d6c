#include "render/Presenter.h"

#include <SDL3/SDL.h>

#include <algorithm>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"

namespace {

bool g_Presenting = false;
SDL_Renderer* g_Renderer = nullptr;
SDL_Texture* g_FrameTexture = nullptr;
SDL_Window* g_RendererWindow = nullptr;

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

bool IsPresenting() {
    return g_Presenting;
}

void PresentArgbFrame(const uint32_t* pixels, int rowBytes, int width, int height) {
    if (!g_MainWindow || !pixels || width <= 0 || height <= 0) return;
    // Making the renderer can deliver window events; marked as presenting, they
    // are deferred instead of presenting again from inside the creation.
    g_Presenting = true;
    if (!EnsureRenderer(width, height)) {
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
    SDL_RenderPresent(g_Renderer);
    g_Presenting = false;
}
