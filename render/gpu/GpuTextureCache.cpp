#include "render/gpu/GpuTextureCache.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/ImageChecks.h"
#include "app/core/PictureDecode.h"
#include "base/NameSafety.h"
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
    SDL_GPUTexture* texture = Load(name);
    m_textures.emplace(std::move(key), texture);
    return texture;
}

SDL_GPUTexture* GpuTextureCache::Load(std::string_view name) {
    std::string path = g_AppContext.texturesFolder.c_str();
    path += '\\';
    path += name;
    path += ".bmp";
    // A name from a material file stays inside the texture folder.
    if (!NameStaysInFolder(name, true)) {
        SDL_Log("Texture %s did not load: %s", path.c_str(), "the name leaves the texture folder");
        return Magenta();
    }
    const std::string resolved = ResolveBackslashPath(path.c_str());
    std::vector<uint8_t> bytes;
    const ReadStatus status = ReadWholeFile(resolved, bytes, kMaxTextureFileBytes);
    if (status != ReadStatus::kOk) {
        SDL_Log("Texture %s did not load: %s", resolved.c_str(),
                DescribeReadStatus(status, kMaxTextureFileBytes).c_str());
        return Magenta();
    }
    // A model texture is a BMP at most a few hundred pixels on a side. A header
    // may declare far more in a few bytes, and the decoder would allocate the
    // whole picture (and the upload as much again) before finding the pixels
    // missing; the side limit also keeps within the texture size every GPU
    // device must accept. Textures are decoded on the main thread as a match
    // is set up. The GPU's first texture row is the image's bottom row, as the
    // models' coordinates expect.
    const DecodedPicture decoded =
        DecodePicture(bytes, {kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, /*bottomUp=*/true});
    if (decoded.outcome != PictureOutcome::kDecoded) {
        SDL_Log("Texture %s did not load: %s", resolved.c_str(), decoded.reason.c_str());
        return Magenta();
    }
    const uint8_t* rgba = decoded.pixels.get();
    const int w = decoded.width, h = decoded.height;
    SDL_GPUTexture* texture = m_upload(rgba, w, h);
    if (!texture) {
        SDL_Log("Texture %s did not upload: %s", resolved.c_str(), SDL_GetError());
        return Magenta();
    }
    return texture;
}

void GpuTextureCache::ReleaseAll(const std::function<void(SDL_GPUTexture*)>& release) {
    for (auto& [name, texture] : m_textures)
        if (texture && texture != m_magenta) release(texture);
    m_textures.clear();
    for (SDL_GPUTexture** t : {&m_white, &m_magenta}) {
        if (*t) release(*t);
        *t = nullptr;
    }
}

namespace {
SDL_GPUDevice* g_TextureDevice = nullptr;
std::unique_ptr<GpuTextureCache> g_Textures;
}  // namespace

SDL_GPUTexture* GetGpuTexture(SDL_GPUDevice* device, const TextureListNode* node) {
    if (!g_Textures || g_TextureDevice != device) {
        ForgetGpuTextures();
        g_TextureDevice = device;
        g_Textures = std::make_unique<GpuTextureCache>([device](const uint8_t* pixels, int w, int h) {
            return CreateGpuTextureFromPixels(device, pixels, w, h);
        });
    }
    return g_Textures->Get(node ? std::string_view(node->name) : std::string_view());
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
