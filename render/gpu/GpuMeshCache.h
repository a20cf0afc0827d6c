#pragma once
// Uploaded meshes, one per (geometry, material array) pair, built the first
// time the pair is queued and kept until ReleaseGpuMeshes.
#include <SDL3/SDL_gpu.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render/gpu/GpuTypes.h"

struct GpuMeshDrawGroup {
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    SDL_GPUTexture* texture = nullptr;  // null: untextured
    // A texture still on its way (drawn untextured until it comes).
    std::string waitingFor;
};

struct GpuMesh {
    SDL_GPUBuffer* buffer = nullptr;  // null: empty geometry or a failed upload
    std::vector<GpuMeshDrawGroup> groups;
    uint32_t vertexCount = 0;
    float radius = 0.0f;  // farthest vertex from the model-space origin
};

using GpuMeshKey = std::pair<const ComponentRecord*, const Material*>;
extern std::map<GpuMeshKey, GpuMesh> GpuMeshCache;

// Builds and uploads the meshes of the queued items that have none yet, and
// the frame's immediate vertices, in one copy pass of the frame's commands;
// uploads a batch of the textures decoded since the last frame.
void UploadGpuMeshes(SDL_GPUDevice* device, SDL_GPUCommandBuffer* commands, bool smooth);
// The frame's immediate vertices on the GPU (null while there are none).
SDL_GPUBuffer* GpuImmediateBuffer();
void ReleaseGpuMeshes();
// Also drops the immediate vertex buffer.
void ReleaseGpuMeshBuffers();
// Drops every mesh without releasing it: its device is gone.
void ForgetGpuMeshes();
