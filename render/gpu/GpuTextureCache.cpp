#include "render/gpu/GpuTextureCache.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/ImageChecks.h"
#include "app/core/PictureDecode.h"
#include "app/core/ThreadEnd.h"
#include "base/DecodeDeadline.h"
#include "base/NameSafety.h"
#include "base/WorkerThread.h"
#include "geometry/models/Materials.h"

namespace {

// A model texture is a BMP of at most a few megabytes; anything larger is not
// one, and is refused before it is read.
constexpr uint64_t kMaxTextureFileBytes = MostPictureFileBytes(kMaxTextureSide);

std::string LowerCase(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

int GpuMipLevels(int width, int height) {
    const unsigned side = static_cast<unsigned>(std::max(width, height));
    return side == 0 ? 1 : static_cast<int>(std::bit_width(side));
}

SDL_GPUTexture* CreateGpuTextureFromPixels(SDL_GPUDevice* device, const uint8_t* pixels, int width,
                                           int height) {
    if (!device || !pixels || width <= 0 || height <= 0) return nullptr;
    const uint32_t levels = static_cast<uint32_t>(GpuMipLevels(width, height));
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
    info.width = static_cast<uint32_t>(width);
    info.height = static_cast<uint32_t>(height);
    info.layer_count_or_depth = 1;
    info.num_levels = levels;
    SDL_GPUTexture* texture = SDL_CreateGPUTexture(device, &info);
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    SDL_GPUTransferBuffer* transfer = nullptr;
    if (texture && bytes <= UINT32_MAX) {
        const SDL_GPUTransferBufferCreateInfo t{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD,
                                                static_cast<uint32_t>(bytes), 0};
        transfer = SDL_CreateGPUTransferBuffer(device, &t);
    }
    SDL_GPUCommandBuffer* commands = texture && transfer ? SDL_AcquireGPUCommandBuffer(device) : nullptr;
    void* mapped = commands ? SDL_MapGPUTransferBuffer(device, transfer, false) : nullptr;
    if (!mapped) {
        if (commands) SDL_CancelGPUCommandBuffer(commands);
        if (transfer) SDL_ReleaseGPUTransferBuffer(device, transfer);
        if (texture) SDL_ReleaseGPUTexture(device, texture);
        return nullptr;
    }
    std::memcpy(mapped, pixels, size_t(bytes));
    SDL_UnmapGPUTransferBuffer(device, transfer);
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    SDL_GPUTextureTransferInfo source{};
    source.transfer_buffer = transfer;
    SDL_GPUTextureRegion region{};
    region.texture = texture;
    region.w = info.width;
    region.h = info.height;
    region.d = 1;
    SDL_UploadToGPUTexture(copy, &source, &region, false);
    SDL_EndGPUCopyPass(copy);
    if (levels > 1) SDL_GenerateMipmapsForGPUTexture(commands, texture);
    SDL_SubmitGPUCommandBuffer(commands);
    SDL_ReleaseGPUTransferBuffer(device, transfer);
    return texture;
}

// The worker's share of a cache: the names to decode and the pictures decoded,
// owned by both, so that a decode still running when the cache goes (the
// device lost, the program ending) finishes into nothing. The worker never logs.
struct TextureQueue {
    struct Job {
        std::string key;
        std::string folder;
        std::string name;
        DecodedTexture decoded;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> toDecode;
    std::deque<Job> decoded;
    bool closed = false;
};

namespace {

// Decoded pictures waiting for the main thread's upload: with the one being
// decoded and its file, the worker holds at most about 24 MB whatever the
// number of textures a model names (127 at 4 MB each held at once, with
// their files, took a gigabyte).
constexpr size_t kMostDecodedWaiting = 4;
// The main thread's upload of one frame: at least one texture, then as many
// as fit in this many pixel bytes (each upload makes a staging copy the
// device frees once the frame's work is done).
constexpr uint64_t kUploadBatchBytes = uint64_t(16) << 20;

void RunTextureWorker(std::shared_ptr<TextureQueue> queue) {
    for (;;) {
        TextureQueue::Job job;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&queue] {
                return queue->closed ||
                       (!queue->toDecode.empty() && queue->decoded.size() < kMostDecodedWaiting);
            });
            if (queue->closed) return;
            job = std::move(queue->toDecode.front());
            queue->toDecode.pop_front();
        }
        try {
            job.decoded = DecodeTextureFile(job.folder, job.name);
        } catch (const std::bad_alloc&) {
            job.decoded.pixels.reset();
            job.decoded.fault = "out of memory";
        }
        std::lock_guard lock(queue->mutex);
        if (queue->closed) return;
        queue->decoded.push_back(std::move(job));
    }
}

}  // namespace

DecodedTexture DecodeTextureFile(const std::string& folder, std::string_view name) {
    DecodedTexture out;
    std::string path = folder;
    path += '\\';
    path += name;
    path += ".bmp";
    out.file = path;
    // A name from a material file stays inside the texture folder.
    if (!NameStaysInFolder(name, true)) {
        out.fault = "the name leaves the texture folder";
        return out;
    }
    out.file = ResolveBackslashPath(path.c_str());
    // A model texture is a BMP at most a few hundred pixels on a side. A header
    // may declare far more in a few bytes, and the decoder would allocate the
    // whole picture (and the upload as much again) before finding the pixels
    // missing; the side limit also keeps within the texture size every GPU
    // device must accept. Each texture is bounded on its own; a model may name
    // many, which are decoded away from the main thread. The GPU's first
    // texture row is the image's bottom row, as the models' coordinates expect.
    DecodedPicture decoded =
        DecodePictureFile(out.file, kMaxTextureFileBytes,
                          {kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, /*bottomUp=*/true});
    if (decoded.outcome != PictureOutcome::kDecoded) {
        out.fault = std::move(decoded.reason);
        return out;
    }
    out.pixels = std::shared_ptr<uint8_t>(std::move(decoded.pixels));
    out.width = decoded.width;
    out.height = decoded.height;
    return out;
}

GpuTextureCache::GpuTextureCache(Upload upload, bool aside) : m_upload(std::move(upload)) {
    if (!aside) return;
    auto queue = std::make_shared<TextureQueue>();
    try {
        StartWorkerThread(EndSdlThread, RunTextureWorker, queue).detach();
        m_queue = std::move(queue);
    } catch (const std::system_error&) {
        // No thread: the textures are decoded at once, as before.
    }
}

GpuTextureCache::~GpuTextureCache() {
    if (!m_queue) return;
    std::lock_guard lock(m_queue->mutex);
    m_queue->closed = true;
    m_queue->toDecode.clear();
    m_queue->decoded.clear();
    m_queue->wake.notify_all();
}

SDL_GPUTexture* GpuTextureCache::OnePixel(SDL_GPUTexture*& slot, uint8_t r, uint8_t g, uint8_t b) {
    if (!slot) {
        const uint8_t pixel[4] = {r, g, b, 255};
        slot = m_upload(pixel, 1, 1);
    }
    return slot;
}

SDL_GPUTexture* GpuTextureCache::White() {
    return OnePixel(m_white, 255, 255, 255);
}

SDL_GPUTexture* GpuTextureCache::Magenta() {
    return OnePixel(m_magenta, 255, 0, 255);
}

SDL_GPUTexture* GpuTextureCache::Get(std::string_view name) {
    if (name.empty()) return White();
    std::string key = LowerCase(name);
    if (auto found = m_textures.find(key); found != m_textures.end()) return found->second;
    if (m_queue) {
        // Null stands for the texture on its way until the upload replaces it.
        m_textures.emplace(key, nullptr);
        ++m_waiting;
        std::lock_guard lock(m_queue->mutex);
        m_queue->toDecode.push_back(
            {std::move(key), g_AppContext.texturesFolder.c_str(), std::string(name), {}});
        m_queue->wake.notify_all();
        return nullptr;
    }
    SDL_GPUTexture* texture = Load(name);
    m_textures.emplace(std::move(key), texture);
    return texture;
}

SDL_GPUTexture* GpuTextureCache::Load(std::string_view name) {
    return Finish(DecodeTextureFile(g_AppContext.texturesFolder.c_str(), name));
}

SDL_GPUTexture* GpuTextureCache::Finish(DecodedTexture decoded) {
    if (!decoded.fault.empty() || !decoded.pixels) {
        // Once the program is stopping, a texture called off is no fault of its file.
        if (!StopRequested())
            SDL_Log("Texture %s did not load: %s", decoded.file.c_str(), decoded.fault.c_str());
        return Magenta();
    }
    SDL_GPUTexture* texture = m_upload(decoded.pixels.get(), decoded.width, decoded.height);
    if (!texture) {
        SDL_Log("Texture %s did not upload: %s", decoded.file.c_str(), SDL_GetError());
        return Magenta();
    }
    return texture;
}

int GpuTextureCache::UploadDecoded() {
    if (!m_queue) return 0;
    int done = 0;
    uint64_t bytes = 0;
    while (bytes < kUploadBatchBytes) {
        TextureQueue::Job job;
        {
            std::lock_guard lock(m_queue->mutex);
            if (m_queue->decoded.empty()) break;
            job = std::move(m_queue->decoded.front());
            m_queue->decoded.pop_front();
            m_queue->wake.notify_all();
        }
        // A texture forgotten since it was asked for (ReleaseAll) is not made.
        const auto found = m_textures.find(job.key);
        if (found == m_textures.end() || found->second) continue;
        bytes += uint64_t(job.decoded.width) * uint64_t(job.decoded.height) * 4 + 1;
        found->second = Finish(std::move(job.decoded));
        if (m_waiting > 0) --m_waiting;
        ++done;
    }
    return done;
}

void GpuTextureCache::ReleaseAll(const std::function<void(SDL_GPUTexture*)>& release) {
    for (auto& [name, texture] : m_textures)
        if (texture && texture != m_magenta) release(texture);
    m_textures.clear();
    m_waiting = 0;
    if (m_queue) {
        std::lock_guard lock(m_queue->mutex);
        m_queue->toDecode.clear();
        m_queue->decoded.clear();
    }
    for (SDL_GPUTexture** t : {&m_white, &m_magenta}) {
        if (*t) release(*t);
        *t = nullptr;
    }
}

namespace {
SDL_GPUDevice* g_TextureDevice = nullptr;
std::unique_ptr<GpuTextureCache> g_Textures;

GpuTextureCache& DeviceTextures(SDL_GPUDevice* device) {
    if (!g_Textures || g_TextureDevice != device) {
        ForgetGpuTextures();
        g_TextureDevice = device;
        g_Textures = std::make_unique<GpuTextureCache>(
            [device](const uint8_t* pixels, int w, int h) {
                return CreateGpuTextureFromPixels(device, pixels, w, h);
            },
            true);
    }
    return *g_Textures;
}
}  // namespace

SDL_GPUTexture* GetGpuTexture(SDL_GPUDevice* device, const TextureListNode* node) {
    return GetGpuTexture(device, node ? std::string_view(node->name) : std::string_view());
}

SDL_GPUTexture* GetGpuTexture(SDL_GPUDevice* device, std::string_view name) {
    return DeviceTextures(device).Get(name);
}

bool UploadDecodedGpuTextures(SDL_GPUDevice* device) {
    return g_Textures && g_TextureDevice == device && g_Textures->UploadDecoded() > 0;
}

void ReleaseGpuTextures() {
    if (g_Textures && g_TextureDevice) {
        SDL_GPUDevice* device = g_TextureDevice;
        g_Textures->ReleaseAll([device](SDL_GPUTexture* t) { SDL_ReleaseGPUTexture(device, t); });
    }
    g_Textures.reset();
    g_TextureDevice = nullptr;
}

void ForgetGpuTextures() {
    g_Textures.reset();
    g_TextureDevice = nullptr;
}
