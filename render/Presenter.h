#pragma once
#include <cstdint>

struct SDL_Renderer;

// True while a present call runs; the event layer defers events meanwhile.
bool IsPresenting();
// Presents a 32-bit frame fitted to the window's aspect; nothing while the
// renderer has not yet taken in a resize of the window.
void PresentArgbFrame(const uint32_t* pixels, int rowBytes, int width, int height);

// Drawing over the frame before it is shown (the developer overlay), and
// word that the renderer it drew with is about to go.
struct PresenterOverlayHooks {
    void (*draw)(SDL_Renderer* renderer) = nullptr;
    void (*rendererLost)(SDL_Renderer* renderer) = nullptr;
};
void SetPresenterOverlay(const PresenterOverlayHooks& hooks);
