/*
 * Keeps the GPU copies of model meshes and of the frame's immediate vertices. UploadGpuMeshes
 * reads the draw queue, so it must run after the frame's items are queued and before the queue is
 * cleared. It fills in textures that have arrived, refreshes the immediate buffer, then builds and
 * uploads each mesh not yet in the cache. The buffers belong to the device remembered here, which
 * the release functions use and ForgetGpuMeshes drops.
 */
#include "render/gpu/GpuMeshCache.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/models/Materials.h"
#include "render/gpu/GpuDrawQueue.h"
#include "render/gpu/GpuMesh.h"
#include "render/gpu/GpuTextureCache.h"

std::map<GpuMeshKey, GpuMesh> GpuMeshCache;

namespace {

SDL_GPUDevice* g_MeshDevice = nullptr;
SDL_GPUBuffer* g_ImmediateBuffer = nullptr;
uint64_t g_ImmediateCapacity = 0;

void UploadGpuBuffer(SDL_GPUDevice* device, SDL_GPUCopyPass* copy, SDL_GPUBuffer* buffer, const void* bytes,
                     uint32_t length) {
    const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, length, 0};
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &info);
    if (!transfer) return;
    if (void* mapped = SDL_MapGPUTransferBuffer(device, transfer, false)) {
        std::memcpy(mapped, bytes, length);
        SDL_UnmapGPUTransferBuffer(device, transfer);
        const SDL_GPUTransferBufferLocation from{transfer, 0};
        const SDL_GPUBufferRegion to{buffer, 0, length};
        SDL_UploadToGPUBuffer(copy, &from, &to, false);
    }
    // SDL puts off the real release until the recorded copy has finished, so the transfer buffer
    // can be given up at once.
    SDL_ReleaseGPUTransferBuffer(device, transfer);
}

SDL_GPUBuffer* CreateVertexBuffer(SDL_GPUDevice* device, uint64_t bytes) {
    // SDL takes buffer sizes in 32 bits; an empty or larger request gives null, which callers take
    // as nothing to upload.
    if (bytes == 0 || bytes > UINT32_MAX) return nullptr;
    const SDL_GPUBufferCreateInfo info{SDL_GPU_BUFFERUSAGE_VERTEX, static_cast<uint32_t>(bytes), 0};
    return SDL_CreateGPUBuffer(device, &info);
}

}  // namespace

void UploadGpuMeshes(SDL_GPUDevice* device, SDL_GPUCommandBuffer* commands, bool smooth) {
    if (g_MeshDevice != device) {
        // Buffers of another device cannot be released through this one, so they are only
        // forgotten. This also clears g_MeshDevice, so the new device is set afterwards.
        ForgetGpuMeshes();
        g_MeshDevice = device;
    }
    // Textures decode on a worker; the groups that wait for them are drawn
    // untextured until their texture is uploaded, a batch a frame.
    if (UploadDecodedGpuTextures(device)) {
        for (auto& [key, mesh] : GpuMeshCache)
            for (GpuMeshDrawGroup& g : mesh.groups)
                if (!g.waitingFor.empty() && (g.texture = GetGpuTexture(device, g.waitingFor)))
                    g.waitingFor.clear();
    }
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
    const std::vector<GpuVertex>& immediate = GpuDrawQueue.vertices;
    const uint64_t need = uint64_t(immediate.size()) * sizeof(GpuVertex);
    if (need > 0 && need <= UINT32_MAX) {
        // Doubling leaves room to grow: a need of 1000 bytes allocates 2000, and a later frame of
        // 1500 reuses it. If creation fails, the capacity of 0 makes the next frame try again.
        if (g_ImmediateCapacity < need) {
            if (g_ImmediateBuffer) SDL_ReleaseGPUBuffer(device, g_ImmediateBuffer);
            g_ImmediateBuffer = CreateVertexBuffer(device, 2 * need);
            g_ImmediateCapacity = g_ImmediateBuffer ? 2 * need : 0;
        }
        if (g_ImmediateBuffer)
            UploadGpuBuffer(device, copy, g_ImmediateBuffer, immediate.data(), uint32_t(need));
    }
    for (const GpuDrawItem& item : GpuDrawQueue.items) {
        if (!item.Geometry) continue;
        // The entry is made before the mesh is built, so a pair queued twice is built once, and an
        // empty or failed one is not tried again every frame. The smooth setting is not part of
        // the key: cached meshes keep theirs until they are released.
        const auto [entry, added] = GpuMeshCache.try_emplace({item.Geometry, item.Materials});
        if (!added) continue;
        const BuiltGpuMesh built = BuildGpuMesh(*item.Geometry, item.Materials, item.MaterialCount, smooth);
        const uint64_t bytes = uint64_t(built.vertices.size()) * sizeof(GpuVertex);
        GpuMesh& mesh = entry->second;
        mesh.buffer = CreateVertexBuffer(device, bytes);
        if (!mesh.buffer) continue;
        UploadGpuBuffer(device, copy, mesh.buffer, built.vertices.data(), uint32_t(bytes));
        mesh.vertexCount = static_cast<uint32_t>(built.vertices.size());
        // Measured from the model origin, not the mesh's middle, to match CasterOf, which centres
        // its sphere on the item's translation.
        for (const GpuVertex& v : built.vertices)
            mesh.radius = std::max(mesh.radius,
                                   std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] +
                                             v.position[2] * v.position[2]));
        for (const GpuMeshGroup& g : built.groups) {
            GpuMeshDrawGroup group{g.firstVertex, g.vertexCount, nullptr, {}};
            // The name is kept so that a later frame can look the texture up again once it is
            // decoded.
            if (g.texture && !(group.texture = GetGpuTexture(device, g.texture)))
                group.waitingFor = g.texture->name;
            mesh.groups.push_back(std::move(group));
        }
    }
    SDL_EndGPUCopyPass(copy);
}

SDL_GPUBuffer* GpuImmediateBuffer() {
    // The buffer outlives its frame, so the queue tells whether it holds vertices of this one.
    return GpuDrawQueue.vertices.empty() ? nullptr : g_ImmediateBuffer;
}

void ReleaseGpuMeshes() {
    // The device and the immediate buffer stay, so the next UploadGpuMeshes simply rebuilds what
    // is queued.
    for (auto& [key, mesh] : GpuMeshCache)
        if (mesh.buffer && g_MeshDevice) SDL_ReleaseGPUBuffer(g_MeshDevice, mesh.buffer);
    GpuMeshCache.clear();
}

void ReleaseGpuMeshBuffers() {
    // Must come before g_MeshDevice is cleared, since releasing the mesh buffers needs it.
    ReleaseGpuMeshes();
    if (g_ImmediateBuffer && g_MeshDevice) SDL_ReleaseGPUBuffer(g_MeshDevice, g_ImmediateBuffer);
    g_ImmediateBuffer = nullptr;
    g_ImmediateCapacity = 0;
    g_MeshDevice = nullptr;
}

void ForgetGpuMeshes() {
    GpuMeshCache.clear();
    g_ImmediateBuffer = nullptr;
    g_ImmediateCapacity = 0;
    g_MeshDevice = nullptr;
}
