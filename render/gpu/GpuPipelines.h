#pragma once
// Everything the GPU renderer makes on the device besides meshes and
// textures: shaders, the main and shadow pipelines, samplers, depth formats.
#include <SDL3/SDL_gpu.h>

#include <cstddef>
#include <cstdint>
#include <span>

// The program's shaders are SPIR-V only; the Direct3D 12 form is not built.
std::span<const uint8_t> MainVertexSpirv();
std::span<const uint8_t> MainFragmentSpirv();
std::span<const uint8_t> ShadowVertexSpirv();
std::span<const uint8_t> ShadowFragmentSpirv();

// The DXIL form when the device takes DXIL (none is carried, so null then),
// otherwise SPIR-V, entry point "main".
SDL_GPUShader* CreateGpuShader(SDL_GPUDevice* device, SDL_GPUShaderStage stage, std::span<const uint8_t> dxil,
                               std::span<const uint8_t> spirv, uint32_t samplers, uint32_t uniformBuffers);
SDL_GPUGraphicsPipeline* CreateMainPipeline(SDL_GPUDevice* device, SDL_GPUFrontFace frontFace);
SDL_GPUGraphicsPipeline* CreateShadowPipeline(SDL_GPUDevice* device);
SDL_GPUSampler* CreateTextureSampler(SDL_GPUDevice* device, bool linear);
SDL_GPUSampler* CreateShadowSampler(SDL_GPUDevice* device);
void ReleasePipeline(SDL_GPUDevice* device, SDL_GPUGraphicsPipeline* pipeline);
void ReleaseSampler(SDL_GPUDevice* device, SDL_GPUSampler* sampler);

// D32 when the device has it for a 2-D texture of that use, else D24, else D16.
SDL_GPUTextureFormat ChooseDepthFormat(SDL_GPUDevice* device, SDL_GPUTextureUsageFlags usage);
