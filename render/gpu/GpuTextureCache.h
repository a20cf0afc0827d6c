#pragma once
// Model textures on the GPU, loaded once per name (case-blind) from the
// installation's texture folder, mipmapped. A texture that cannot be had is
// drawn magenta and not tried again; no texture at all is white.
#include <SDL3/SDL_gpu.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct TextureListNode;

// Levels of a full mipmap chain: the significant bits of the larger side.
int GpuMipLevels(int width, int height);

// Pixels are tightly packed 8-bit RGBA rows. Submits a command buffer of its own.
SDL_GPUTexture* CreateGpuTextureFromPixels(SDL_GPUDevice* device, const uint8_t* pixels, int width,
                                           int height);

struct TextureQueue;

// A texture read and decoded, or why not; made on any thread, logged and
// uploaded on the main thread.
struct DecodedTexture {
    std::string file;   // as the messages name it
    std::string fault;  // empty when pixels hold the picture
    std::shared_ptr<uint8_t> pixels;
    int width = 0;
    int height = 0;
};
// Reads and decodes the texture of that name from the folder (the program's
// backslash form), within a decode deadline of its own.
DecodedTexture DecodeTextureFile(const std::string& folder, std::string_view name);

class GpuTextureCache {
public:
    // Makes a texture from RGBA pixels; null when it cannot.
    using Upload = std::function<SDL_GPUTexture*(const uint8_t* pixels, int width, int height)>;
    // aside: textures are decoded by a worker thread of the cache's own while
    // the main thread goes on drawing, and uploaded by UploadDecoded.
    explicit GpuTextureCache(Upload upload, bool aside = false);
    ~GpuTextureCache();
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    // The texture named (empty: none) as the drawing needs it: white for no
    // texture, magenta for one that failed, null while it is decoded aside.
    SDL_GPUTexture* Get(std::string_view name);
    SDL_GPUTexture* White();
    SDL_GPUTexture* Magenta();
    // Main thread: uploads what the worker has decoded, a bounded batch a
    // call; the number uploaded or failed.
    int UploadDecoded();
    // Textures asked for and not yet uploaded or failed.
    size_t Waiting() const { return m_waiting; }
    // Every texture made, fallbacks included, then forgets them all.
    void ReleaseAll(const std::function<void(SDL_GPUTexture*)>& release);

private:
    SDL_GPUTexture* Load(std::string_view name);
    SDL_GPUTexture* Finish(DecodedTexture decoded);
    SDL_GPUTexture* OnePixel(SDL_GPUTexture*& slot, uint8_t r, uint8_t g, uint8_t b);

    Upload m_upload;
    std::unordered_map<std::string, SDL_GPUTexture*> m_textures;
    SDL_GPUTexture* m_white = nullptr;
    SDL_GPUTexture* m_magenta = nullptr;
    std::shared_ptr<TextureQueue> m_queue;  // null: decoded at once
    size_t m_waiting = 0;
};

// The device's cache (made on first use; one device at a time).
// Textures are decoded aside: null while one is on its way.
SDL_GPUTexture* GetGpuTexture(SDL_GPUDevice* device, const TextureListNode* node);
SDL_GPUTexture* GetGpuTexture(SDL_GPUDevice* device, std::string_view name);
// Once a frame: uploads a batch of the textures decoded since the last; true
// when any texture was uploaded or failed.
bool UploadDecodedGpuTextures(SDL_GPUDevice* device);
void ReleaseGpuTextures();
// Drops the cache without releasing anything: its device is gone.
void ForgetGpuTextures();
