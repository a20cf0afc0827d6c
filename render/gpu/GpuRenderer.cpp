/*
 * Draws the queued items into an offscreen texture on the GPU, then reads that frame back to
 * memory and streams it into a texture of the presenter's renderer. RenderHardwareFrame runs the
 * whole path: RenderGpuFrame uploads meshes, fills the shadow maps and draws the queue, and
 * ReadGpuFrame copies the result out. Device objects, the target and the frame texture live in
 * file-level state, created on demand and reused between frames. That state belongs to one device
 * at a time: ForgetGpuRenderer drops it without releasing, while ReleaseGpuRenderer releases first
 * and then forgets.
 */
#include "render/gpu/GpuRenderer.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstring>

#include "app/core/GameSingletons.h"
#include "geometry/CollisionShape.h"
#include "geometry/models/ModelRenderer.h"
#include "render/Graphics.h"
#include "render/gpu/GpuDrawQueue.h"
#include "render/gpu/GpuMath.h"
#include "render/gpu/GpuMeshCache.h"
#include "render/gpu/GpuPipelines.h"
#include "render/gpu/GpuTextureCache.h"

namespace {

// Side of each square map. At four bytes a texel, as with D32, 4096 * 4096 comes to 64 MiB a map
// and 128 MiB for the pair.
constexpr uint32_t kShadowMapSize = 4096;

// Members are filled one by one by EnsureGpuObjects, so some may be null after a failure.
struct DeviceObjects {
    SDL_GPUDevice* device = nullptr;
    SDL_GPUGraphicsPipeline* mainPipeline = nullptr;
    SDL_GPUGraphicsPipeline* shadowPipeline = nullptr;
    SDL_GPUSampler* nearest = nullptr;
    SDL_GPUSampler* linear = nullptr;
    SDL_GPUSampler* shadowSampler = nullptr;
    // Comes from the texture cache, so ReleaseGpuRenderer does not release it separately.
    SDL_GPUTexture* white = nullptr;
    // Map k holds the depths seen from world light k.
    SDL_GPUTexture* shadowMaps[2] = {};
};
DeviceObjects g_Gpu;

struct OffscreenTarget {
    SDL_GPUTexture* colour = nullptr;
    SDL_GPUTexture* depth = nullptr;
    // Stay 0 until both textures exist.
    int width = 0, height = 0;
    bool drawn = false;  // the last frame reached it
};
OffscreenTarget g_Target;

// The streaming texture of the presenter's renderer that the frame is read back into.
SDL_Texture* g_FrameTexture = nullptr;
// Tells whether g_FrameTexture still belongs to the renderer in use; the texture must not be
// touched once this differs.
SDL_Renderer* g_FrameTextureOwner = nullptr;
// Kept between frames so that its storage is reused.
std::vector<uint8_t> g_Readback;

// The shading the cached meshes were built with, compared with the flag at each frame.
bool g_SmoothShading = false;

// Falls back to a default palette, built once, when the game has none loaded, so callers need no
// null check.
const CGPalette& RampLayout() {
    static const CGPalette defaults{CGPalette::NoDefinition{}};
    const CGPalette* p = g_GameSingletons[GameSingletons::Palette].Get<CGPalette>();
    return p ? *p : defaults;
}

void ReleaseTarget() {
    if (g_Gpu.device) {
        if (g_Target.colour) SDL_ReleaseGPUTexture(g_Gpu.device, g_Target.colour);
        if (g_Target.depth) SDL_ReleaseGPUTexture(g_Gpu.device, g_Target.depth);
    }
    g_Target = {};
}

// Uses g_Gpu.device, so EnsureGpuObjects must have set it first. Gives null on failure.
SDL_GPUTexture* MakeTexture(SDL_GPUTextureFormat format, SDL_GPUTextureUsageFlags usage, uint32_t w,
                            uint32_t h) {
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = format;
    info.usage = usage;
    info.width = w;
    info.height = h;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    return SDL_CreateGPUTexture(g_Gpu.device, &info);
}

// Creates just what is missing, so an object that failed is tried again at the next frame. True
// means that every object exists.
bool EnsureGpuObjects(SDL_GPUDevice* device) {
    if (!device) return false;
    if (g_Gpu.device != device) {
        // Objects of another device went with it; nothing of them is released here.
        ForgetGpuRenderer();
        // Set after forgetting, because ForgetGpuRenderer resets the whole of g_Gpu, the device
        // included.
        g_Gpu.device = device;
    }
    DeviceObjects& o = g_Gpu;
    if (!o.mainPipeline) o.mainPipeline = CreateMainPipeline(device, SDL_GPU_FRONTFACE_CLOCKWISE);
    if (!o.nearest) o.nearest = CreateTextureSampler(device, false);
    if (!o.linear) o.linear = CreateTextureSampler(device, true);
    if (!o.white) o.white = GetGpuTexture(device, nullptr);
    if (!o.shadowPipeline) o.shadowPipeline = CreateShadowPipeline(device);
    if (!o.shadowSampler) o.shadowSampler = CreateShadowSampler(device);
    const SDL_GPUTextureUsageFlags mapUse =
        SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET;
    // The loop variable is a reference to the pointer, so the new texture is stored in the array
    // itself.
    for (SDL_GPUTexture*& map : o.shadowMaps)
        if (!map)
            map = MakeTexture(ChooseDepthFormat(device, mapUse), mapUse, kShadowMapSize, kShadowMapSize);
    return o.mainPipeline && o.nearest && o.linear && o.white && o.shadowPipeline && o.shadowSampler &&
           o.shadowMaps[0] && o.shadowMaps[1];
}

// Keeps the target while the size is unchanged. Going from 640x480 to 800x600 replaces both
// textures, as colour and depth must match in size.
bool EnsureGpuTarget(int width, int height) {
    if (g_Target.colour && g_Target.width == width && g_Target.height == height) return true;
    ReleaseTarget();
    g_Target.colour = MakeTexture(SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM,
                                  SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET,
                                  uint32_t(width), uint32_t(height));
    g_Target.depth =
        MakeTexture(ChooseDepthFormat(g_Gpu.device, SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET),
                    SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET, uint32_t(width), uint32_t(height));
    // If one of the two was made, ReleaseTarget frees it and leaves the size at 0, so the next
    // call starts afresh.
    if (!g_Target.colour || !g_Target.depth) {
        ReleaseTarget();
        return false;
    }
    g_Target.width = width;
    g_Target.height = height;
    return true;
}

// Null for immediate items, for meshes not in the cache and for those without a buffer. The
// pointer leads into the cache and must not be kept across changes to it.
const GpuMesh* CachedMesh(const GpuDrawItem& item) {
    if (!item.Geometry) return nullptr;
    const auto found = GpuMeshCache.find({item.Geometry, item.Materials});
    return found != GpuMeshCache.end() && found->second.buffer ? &found->second : nullptr;
}

// Depth-only pass from one light. The result is stored because the main pass samples it.
void RenderShadowPass(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* map,
                      const float lightClipFromWorld[16]) {
    SDL_GPUDepthStencilTargetInfo depth{};
    depth.texture = map;
    depth.clear_depth = 1.0f;
    depth.load_op = SDL_GPU_LOADOP_CLEAR;
    depth.store_op = SDL_GPU_STOREOP_STORE;
    depth.stencil_load_op = SDL_GPU_LOADOP_DONT_CARE;
    depth.stencil_store_op = SDL_GPU_STOREOP_DONT_CARE;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(commands, nullptr, 0, &depth);
    if (!pass) return;
    SDL_BindGPUGraphicsPipeline(pass, g_Gpu.shadowPipeline);
    for (const GpuDrawItem& item : GpuDrawQueue.items) {
        // Immediate items have no cached mesh, so blob shadows do not cast into the map.
        const GpuMesh* mesh = item.Layer == 0 ? CachedMesh(item) : nullptr;
        if (!mesh) continue;
        ShadowUniforms u;
        // One product takes model-space vertices straight to the light's clip space.
        MultiplyMatrix4(lightClipFromWorld, item.WorldFromModel, u.LightClipFromModel);
        const SDL_GPUBufferBinding binding{mesh->buffer, 0};
        SDL_BindGPUVertexBuffers(pass, 0, &binding, 1);
        SDL_PushGPUVertexUniformData(commands, 0, &u, sizeof u);
        // The whole mesh goes in a single draw; texture groups make no difference to depth.
        SDL_DrawGPUPrimitives(pass, mesh->vertexCount, 1, 0, 0);
    }
    SDL_EndGPURenderPass(pass);
}

}  // namespace

bool HardwareRendererActive() {
    return GetRenderer() == 1;
}

// Gives item i of n its own slice of depth, later items nearer. With n = 4, item 0 gets 0.75 to 1
// and item 3 gets 0 to 0.25, so a later item covers an earlier one whatever their real depths,
// while each still sorts within itself.
void PaintersDepthRange(int i, int n, float* minDepth, float* maxDepth) {
    // The lower limit of 1 avoids a division by zero when n is 0.
    const float s = 1.0f / static_cast<float>(std::max(n, 1));
    *minDepth = 1.0f - static_cast<float>(i + 1) * s;
    *maxDepth = 1.0f - static_cast<float>(i) * s;
}

// The palette must have at least 256 entries; all of them are read without a check.
ColourUniforms ComputeColourUniforms(const PresentedColour* palette, bool shadows,
                                     const float lightClipFromWorld[2][16]) {
    ColourUniforms u{};
    const CGPalette& ramps = RampLayout();
    u.LargeRampFirst = ramps.LargeRampFirst;
    u.LargeRampLast = ramps.LargeRampLast;
    u.SmallRampLength = ramps.SmallRampLength;
    u.LargeRampLength = ramps.LargeRampLength;
    std::memcpy(u.PointLight, GpuDrawQueue.pointLight, sizeof u.PointLight);
    u.Shadows[0] = shadows ? 1.0f : 0.0f;
    u.Shadows[1] = GetGraphicsFlag(kFlagPhongShading) ? 1.0f : 0.0f;
    u.Shadows[2] = GetShadowSoftness();
    for (int i = 0; i < 3; ++i) {
        u.WorldLightDirs[i][0] = g_WorldLightDirections[i].x;
        u.WorldLightDirs[i][1] = g_WorldLightDirections[i].y;
        u.WorldLightDirs[i][2] = g_WorldLightDirections[i].z;
    }
    // The parameter is really a pointer, so the size has to come from the member, which holds both
    // matrices.
    std::memcpy(u.LightClipFromWorld, lightClipFromWorld, sizeof u.LightClipFromWorld);
    u.ArenaEllipsoid[0] = g_ArenaEllipsoid.a;
    u.ArenaEllipsoid[1] = g_ArenaEllipsoid.b;
    u.ArenaEllipsoid[2] = g_ArenaEllipsoid.c;
    for (int i = 0; i < 256; ++i) {
        // Maps 0 to 255 onto 0 to 1: 51 becomes 0.2.
        u.Palette[i][0] = palette[i].r / 255.0f;
        u.Palette[i][1] = palette[i].g / 255.0f;
        u.Palette[i][2] = palette[i].b / 255.0f;
        u.Palette[i][3] = 1.0f;
    }
    return u;
}

// Returns the colour target, still owned by this renderer, or null if nothing was drawn. The queue
// is emptied on both paths.
SDL_GPUTexture* RenderGpuFrame(SDL_GPUDevice* device, int width, int height, const PresentedColour* palette) {
    const bool textures = GetGraphicsFlag(kFlagTextures);
    const bool linear = GetGraphicsFlag(kFlagLinearFiltering);
    NextGpuFrameNumber();
    // Shading is built into the mesh vertices, so a changed flag drops the meshes and the upload
    // below builds them again.
    if (GetGraphicsFlag(kFlagSmoothShading) != g_SmoothShading) {
        g_SmoothShading = !g_SmoothShading;
        ReleaseGpuMeshes();
    }
    // Cleared before anything can fail, so that ReadGpuFrame refuses to hand out the previous
    // frame.
    g_Target.drawn = false;
    SDL_GPUCommandBuffer* commands = nullptr;
    // The order matters: EnsureGpuObjects sets the device that EnsureGpuTarget uses, and the
    // command buffer comes last so that no failure leaves one unsubmitted.
    if (width <= 0 || height <= 0 || !palette || !EnsureGpuObjects(device) ||
        !EnsureGpuTarget(width, height) || !(commands = SDL_AcquireGPUCommandBuffer(device))) {
        ClearGpuDrawQueue();
        return nullptr;
    }

    // Has to come before the passes, since they look up the buffers in the cache and SDL allows no
    // copy pass inside a render pass.
    UploadGpuMeshes(device, commands, g_SmoothShading);

    FrameUniforms frame{};
    const bool shadows = GetGraphicsFlag(kFlagShadowMaps);
    if (shadows) {
        // Picks the same items as RenderShadowPass, so each light's matrix is computed from
        // exactly what will be drawn.
        std::vector<ShadowCaster> casters;
        for (const GpuDrawItem& item : GpuDrawQueue.items)
            if (const GpuMesh* mesh = item.Layer == 0 ? CachedMesh(item) : nullptr)
                casters.push_back(CasterOf(item, mesh->radius));
        // Of the three world lights, the first two have maps. The matrix that draws a map is also
        // passed to the shaders, which need the same one to look it up.
        for (int k = 0; k < 2; ++k) {
            const float light[3] = {g_WorldLightDirections[k].x, g_WorldLightDirections[k].y,
                                    g_WorldLightDirections[k].z};
            ComputeLightClipFromWorld(light, casters, frame.LightClipFromWorld[k]);
            RenderShadowPass(commands, g_Gpu.shadowMaps[k], frame.LightClipFromWorld[k]);
        }
    }

    SDL_GPUColorTargetInfo colour{};
    colour.texture = g_Target.colour;
    colour.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
    colour.load_op = SDL_GPU_LOADOP_CLEAR;
    colour.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPUDepthStencilTargetInfo depth{};
    depth.texture = g_Target.depth;
    depth.clear_depth = 1.0f;
    depth.load_op = SDL_GPU_LOADOP_CLEAR;
    depth.store_op = SDL_GPU_STOREOP_DONT_CARE;
    depth.stencil_load_op = SDL_GPU_LOADOP_DONT_CARE;
    depth.stencil_store_op = SDL_GPU_STOREOP_DONT_CARE;
    const ColourUniforms colours = ComputeColourUniforms(palette, shadows, frame.LightClipFromWorld);
    SDL_GPUSampler* sampler = linear ? g_Gpu.linear : g_Gpu.nearest;
    const bool painters = GetGraphicsFlag(kFlagPaintersOrder);

    SDL_GPURenderPass* pass = nullptr;
    int passLayer = -1;
    // The first pass clears the colour and later ones load it, while depth is cleared each time,
    // so a new layer draws over the one before. Queued layers 0, 0, 1, 0 make three passes.
    auto beginPass = [&](int layer) {
        if (pass) {
            SDL_EndGPURenderPass(pass);
            colour.load_op = SDL_GPU_LOADOP_LOAD;
        }
        pass = SDL_BeginGPURenderPass(commands, &colour, 1, &depth);
        passLayer = layer;
        if (!pass) return;
        SDL_BindGPUGraphicsPipeline(pass, g_Gpu.mainPipeline);
        SDL_PushGPUVertexUniformData(commands, 1, &frame, sizeof frame);
        SDL_PushGPUFragmentUniformData(commands, 1, &colours, sizeof colours);
    };

    const int n = static_cast<int>(GpuDrawQueue.items.size());
    for (int i = 0; i < n; ++i) {
        const GpuDrawItem& item = GpuDrawQueue.items[size_t(i)];
        // Items are taken in queue order and not sorted by layer.
        if (!pass || item.Layer != passLayer) beginPass(item.Layer);
        if (!pass) break;
        SDL_GPUBuffer* buffer = nullptr;
        // Declared outside the branch because groups points at it until the draws below.
        GpuMeshDrawGroup immediate;
        std::span<const GpuMeshDrawGroup> groups;
        if (item.Geometry) {
            const auto found = GpuMeshCache.find({item.Geometry, item.Materials});
            if (found == GpuMeshCache.end()) continue;
            buffer = found->second.buffer;
            groups = found->second.groups;
        } else {
            buffer = GpuImmediateBuffer();
            immediate = {item.FirstVertex, item.VertexCount, nullptr, {}};
            groups = {&immediate, 1};
        }
        // An item without a buffer or with an empty view is skipped, though it still uses up its
        // index in the painter's depth slices.
        if (!buffer || item.Viewport[2] <= 0 || item.Viewport[3] <= 0) continue;
        SDL_GPUViewport viewport{float(item.Viewport[0]),
                                 float(item.Viewport[1]),
                                 float(item.Viewport[2]),
                                 float(item.Viewport[3]),
                                 0.0f,
                                 1.0f};
        if (painters) PaintersDepthRange(i, n, &viewport.min_depth, &viewport.max_depth);
        SDL_SetGPUViewport(pass, &viewport);
        const MeshUniforms mesh = ComputeMeshUniforms(item);
        SDL_PushGPUVertexUniformData(commands, 0, &mesh, sizeof mesh);
        const SDL_GPUBufferBinding binding{buffer, 0};
        SDL_BindGPUVertexBuffers(pass, 0, &binding, 1);
        for (const GpuMeshDrawGroup& g : groups) {
            // Without a texture of its own, or with textures switched off, a group binds the white
            // one, because the pipeline's sampler slot must be filled. The uniform below tells the
            // shader which case it is.
            const bool own = textures && g.texture;
            const SDL_GPUTextureSamplerBinding samplers[3] = {
                {own ? g.texture : g_Gpu.white, sampler},
                {g_Gpu.shadowMaps[0], g_Gpu.shadowSampler},
                {g_Gpu.shadowMaps[1], g_Gpu.shadowSampler},
            };
            SDL_BindGPUFragmentSamplers(pass, 0, samplers, 3);
            const TextureUniforms t{own ? 1 : 0, {0, 0, 0}};
            SDL_PushGPUFragmentUniformData(commands, 0, &t, sizeof t);
            SDL_DrawGPUPrimitives(pass, uint32_t(g.vertexCount), 1, uint32_t(g.firstVertex), 0);
        }
    }
    // An empty queue still gets one pass, whose clear leaves the target black instead of showing
    // old contents.
    if (!pass && n == 0) beginPass(0);
    if (pass) SDL_EndGPURenderPass(pass);
    // Reached even if a pass could not begin, as an acquired command buffer has to be submitted.
    SDL_SubmitGPUCommandBuffer(commands);
    ClearGpuDrawQueue();
    g_Target.drawn = true;
    return g_Target.colour;
}

// Blocks until the GPU has finished. On failure the caller's buffer and sizes are left as they
// were; width and height may be null.
bool ReadGpuFrame(SDL_GPUDevice* device, std::vector<uint8_t>& rgba, int* width, int* height) {
    if (!device || device != g_Gpu.device || !g_Target.colour || !g_Target.drawn) return false;
    const uint32_t w = uint32_t(g_Target.width), h = uint32_t(g_Target.height);
    // Four bytes a pixel: 640x480 needs 1,228,800 bytes.
    const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, w * h * 4, 0};
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &info);
    SDL_GPUCommandBuffer* commands = transfer ? SDL_AcquireGPUCommandBuffer(device) : nullptr;
    if (!commands) {
        if (transfer) SDL_ReleaseGPUTransferBuffer(device, transfer);
        return false;
    }
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    SDL_GPUTextureRegion region{};
    region.texture = g_Target.colour;
    region.w = w;
    region.h = h;
    region.d = 1;
    // Row length and image height stay 0, which means tightly packed rows.
    SDL_GPUTextureTransferInfo to{};
    to.transfer_buffer = transfer;
    SDL_DownloadFromGPUTexture(copy, &region, &to);
    SDL_EndGPUCopyPass(copy);
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(commands);
    // The copy only happens when the GPU runs the commands, so mapping before the fence would read
    // unfinished data.
    bool ok = fence && SDL_WaitForGPUFences(device, true, &fence, 1);
    if (fence) SDL_ReleaseGPUFence(device, fence);
    const void* mapped = ok ? SDL_MapGPUTransferBuffer(device, transfer, false) : nullptr;
    if (mapped) {
        rgba.assign(static_cast<const uint8_t*>(mapped),
                    static_cast<const uint8_t*>(mapped) + size_t(w) * h * 4);
        SDL_UnmapGPUTransferBuffer(device, transfer);
        if (width) *width = int(w);
        if (height) *height = int(h);
    }
    SDL_ReleaseGPUTransferBuffer(device, transfer);
    return mapped != nullptr;
}

// Null as well when SDL's renderer is not backed by its GPU API, since the property is then
// absent.
SDL_GPUDevice* GetRendererGpuDevice(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    return static_cast<SDL_GPUDevice*>(SDL_GetPointerProperty(SDL_GetRendererProperties(renderer),
                                                              SDL_PROP_RENDERER_GPU_DEVICE_POINTER, nullptr));
}

// Null when drawing, readback or texture creation fails. The returned texture stays owned here and
// is reused by the next call.
SDL_Texture* RenderHardwareFrame(SDL_Renderer* renderer, int width, int height,
                                 const PresentedColour* palette) {
    SDL_GPUDevice* device = GetRendererGpuDevice(renderer);
    int w = 0, h = 0;
    if (!RenderGpuFrame(device, width, height, palette) || !ReadGpuFrame(device, g_Readback, &w, &h))
        return nullptr;
    if (g_FrameTexture && g_FrameTextureOwner == renderer) {
        float tw = 0, th = 0;
        SDL_GetTextureSize(g_FrameTexture, &tw, &th);
        // A streaming texture cannot be resized, so a new frame size means a new texture.
        if (int(tw) != w || int(th) != h) {
            SDL_DestroyTexture(g_FrameTexture);
            g_FrameTexture = nullptr;
        }
    } else {
        // A texture of another renderer went with it.
        g_FrameTexture = nullptr;
    }
    if (!g_FrameTexture) {
        // ABGR8888 names a packed value; on a little-endian machine its bytes lie as R, G, B, A,
        // the order of the readback.
        g_FrameTexture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        g_FrameTextureOwner = renderer;
        if (!g_FrameTexture) return nullptr;
        SDL_SetTextureScaleMode(g_FrameTexture, SDL_SCALEMODE_LINEAR);
    }
    // The pitch is in bytes: 640 pixels make 2560.
    SDL_UpdateTexture(g_FrameTexture, nullptr, g_Readback.data(), w * 4);
    return g_FrameTexture;
}

// For when the device or renderer has already gone: the handles are dropped and not released, as
// they would no longer be valid.
void ForgetGpuRenderer() {
    ForgetGpuMeshes();
    ForgetGpuTextures();
    g_Gpu = {};
    g_Target = {};
    g_FrameTexture = nullptr;
    g_FrameTextureOwner = nullptr;
}

// Call while the device and the presenter's renderer still exist, since their objects are released
// here.
void ReleaseGpuRenderer() {
    SDL_GPUDevice* device = g_Gpu.device;
    ReleaseGpuMeshBuffers();
    ReleaseGpuTextures();
    if (device) {
        ReleaseTarget();
        ReleasePipeline(device, g_Gpu.mainPipeline);
        ReleasePipeline(device, g_Gpu.shadowPipeline);
        for (SDL_GPUSampler* s : {g_Gpu.nearest, g_Gpu.linear, g_Gpu.shadowSampler})
            ReleaseSampler(device, s);
        for (SDL_GPUTexture* t : g_Gpu.shadowMaps)
            if (t) SDL_ReleaseGPUTexture(device, t);
    }
    if (g_FrameTexture) SDL_DestroyTexture(g_FrameTexture);
    // Clears the released handles, so a second call finds nothing to release and the next frame
    // creates everything anew.
    ForgetGpuRenderer();
}
