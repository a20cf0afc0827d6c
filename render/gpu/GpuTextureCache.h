#pragma once
// Model textures on the GPU, loaded once per name (case-blind) from the
// installation's texture folder, mipmapped. A texture that cannot be had is
// drawn magenta and not tried again; no texture at all is white.
#include <SDL3/SDL_gpu.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct TextureListNode;

// Levels of a full mipmap chain: the significant bits of the larger side.
int GpuMipLevels(int width, int height);

// Pixels are tightly packed 8-bit RGBA rows. Submits a command buffer of its own.
SDL_GPUTexture* CreateGpuTextureFromPixels(SDL_GPUDevice* device, const uint8_t* pixels, int width,
                                           int height);

class GpuTextureCache {
public:
    // Makes a texture from RGBA pixels; null when it cannot.
    using Upload = std::function<SDL_GPUTexture*(const uint8_t* pixels, int width, int height)>;
    explicit GpuTextureCache(Upload upload) : m_upload(std::move(upload)) {}

    // The texture named (empty: none) as the drawing needs it: white for no
    // texture, magenta for one that failed.
    SDL_GPUTexture* Get(std::string_view name);
    SDL_GPUTexture* White();
    SDL_GPUTexture* Magenta();
    // Every texture made, fallbacks included, then forgets them all.
    void ReleaseAll(const std::function<void(SDL_GPUTexture*)>& release);

private:
    SDL_GPUTexture* Load(std::string_view name);
    SDL_GPUTexture* OnePixel(SDL_GPUTexture*& slot, uint8_t r, uint8_t g, uint8_t b);

    Upload m_upload;
    std::unordered_map<std::string, SDL_GPUTexture*> m_textures;
    SDL_GPUTexture* m_white = nullptr;
    SDL_GPUTexture* m_magenta = nullptr;
};

// The device's cache (made on first use; one device at a time).
SDL_GPUTexture* GetGpuTexture(SDL_GPUDevice* device, const TextureListNode* node);
void ReleaseGpuTextures();
// Drops the cache without releasing anything: its device is gone.
void ForgetGpuTextures();
