/*
 * Turns embedded shader bytes into SDL GPU pipelines, and makes the samplers and picks the depth
 * formats that go with them. Each pipeline builder creates its two shaders, describes the vertex
 * layout and fixed state, and hands everything to BuildPipeline, which consumes the shaders. A
 * failure at any step comes out as a null pipeline. The slot counts, target formats and vertex
 * offsets set here must agree with what the frame renderer binds and with the GpuVertex layout.
 */
#include "render/gpu/GpuPipelines.h"

#include <SDL3/SDL.h>

#include "render/gpu/GpuTypes.h"

// The arrays are declared without bounds, so sizeof cannot measure them and each needs its own
// size symbol.
extern const uint8_t kSpirv_main_vert[], kSpirv_main_frag[], kSpirv_shadow_vert[], kSpirv_shadow_frag[];
extern const size_t kSpirv_main_vert_size, kSpirv_main_frag_size, kSpirv_shadow_vert_size,
    kSpirv_shadow_frag_size;

std::span<const uint8_t> MainVertexSpirv() {
    return {kSpirv_main_vert, kSpirv_main_vert_size};
}
std::span<const uint8_t> MainFragmentSpirv() {
    return {kSpirv_main_frag, kSpirv_main_frag_size};
}
std::span<const uint8_t> ShadowVertexSpirv() {
    return {kSpirv_shadow_vert, kSpirv_shadow_vert_size};
}
std::span<const uint8_t> ShadowFragmentSpirv() {
    return {kSpirv_shadow_frag, kSpirv_shadow_frag_size};
}

SDL_GPUShader* CreateGpuShader(SDL_GPUDevice* device, SDL_GPUShaderStage stage, std::span<const uint8_t> dxil,
                               std::span<const uint8_t> spirv, uint32_t samplers, uint32_t uniformBuffers) {
    // A device may report several formats; DXIL wins whenever it is among them, even if SPIR-V is
    // too.
    const bool useDxil = (SDL_GetGPUShaderFormats(device) & SDL_GPU_SHADERFORMAT_DXIL) != 0;
    const std::span<const uint8_t> code = useDxil ? dxil : spirv;
    // Empty code stops here with null, which BuildPipeline accepts and turns into a null pipeline.
    if (code.empty()) return nullptr;
    SDL_GPUShaderCreateInfo info{};
    info.code = code.data();
    info.code_size = code.size();
    info.entrypoint = "main";
    info.format = useDxil ? SDL_GPU_SHADERFORMAT_DXIL : SDL_GPU_SHADERFORMAT_SPIRV;
    info.stage = stage;
    // These counts must match both the shader's declarations and the slots the renderer fills
    // before a draw.
    info.num_samplers = samplers;
    info.num_uniform_buffers = uniformBuffers;
    return SDL_CreateGPUShader(device, &info);
}

namespace {

// Takes over both shaders and releases them on every path, also when only one was created or the
// pipeline failed. A finished pipeline no longer needs them.
SDL_GPUGraphicsPipeline* BuildPipeline(SDL_GPUDevice* device, SDL_GPUShader* vertex, SDL_GPUShader* fragment,
                                       SDL_GPUGraphicsPipelineCreateInfo& info) {
    SDL_GPUGraphicsPipeline* pipeline = nullptr;
    if (vertex && fragment) {
        info.vertex_shader = vertex;
        info.fragment_shader = fragment;
        pipeline = SDL_CreateGPUGraphicsPipeline(device, &info);
    }
    if (vertex) SDL_ReleaseGPUShader(device, vertex);
    if (fragment) SDL_ReleaseGPUShader(device, fragment);
    return pipeline;
}

// Both pipelines read the same vertex buffers, so the step is a whole GpuVertex even where the
// shader uses just the position.
SDL_GPUVertexBufferDescription VertexBuffer() {
    SDL_GPUVertexBufferDescription b{};
    b.slot = 0;
    b.pitch = sizeof(GpuVertex);
    b.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    return b;
}

}  // namespace

SDL_GPUGraphicsPipeline* CreateMainPipeline(SDL_GPUDevice* device, SDL_GPUFrontFace frontFace) {
    // The two vertex uniform slots are the mesh (0) and the frame (1). The fragment stage has the
    // texture switch (0) and the colours (1), with samplers for the texture and the two shadow
    // maps.
    SDL_GPUShader* vertex = CreateGpuShader(device, SDL_GPU_SHADERSTAGE_VERTEX, {}, MainVertexSpirv(), 0, 2);
    SDL_GPUShader* fragment =
        CreateGpuShader(device, SDL_GPU_SHADERSTAGE_FRAGMENT, {}, MainFragmentSpirv(), 3, 2);
    const SDL_GPUVertexBufferDescription buffer = VertexBuffer();
    // Each entry is location, buffer slot, format, offset. UBYTE4 is not normalised, so the shader
    // receives the colour bytes as integers from 0 to 255.
    const SDL_GPUVertexAttribute attributes[6] = {
        {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, offsetof(GpuVertex, position)},
        {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, offsetof(GpuVertex, normal)},
        {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, offsetof(GpuVertex, uv)},
        {3, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4, offsetof(GpuVertex, colour)},
        {4, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT, offsetof(GpuVertex, diffuse)},
        {5, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT, offsetof(GpuVertex, offset)},
    };
    SDL_GPUColorTargetDescription colour{};
    // Must equal the format EnsureGpuTarget gives the colour texture.
    colour.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    SDL_GPUGraphicsPipelineCreateInfo info{};
    // The create info keeps pointers to these locals, so they have to outlive the BuildPipeline
    // call.
    info.vertex_input_state = {&buffer, 1, attributes, 6};
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_BACK;
    info.rasterizer_state.front_face = frontFace;
    // With less-or-equal, a later draw at the same depth replaces the earlier one.
    info.depth_stencil_state.compare_op = SDL_GPU_COMPAREOP_LESS_OR_EQUAL;
    info.depth_stencil_state.enable_depth_test = true;
    info.depth_stencil_state.enable_depth_write = true;
    info.target_info.color_target_descriptions = &colour;
    info.target_info.num_color_targets = 1;
    // The same usage is asked for when the depth texture is made, so both arrive at the same
    // format.
    info.target_info.depth_stencil_format =
        ChooseDepthFormat(device, SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET);
    info.target_info.has_depth_stencil_target = true;
    return BuildPipeline(device, vertex, fragment, info);
}

SDL_GPUGraphicsPipeline* CreateShadowPipeline(SDL_GPUDevice* device) {
    SDL_GPUShader* vertex =
        CreateGpuShader(device, SDL_GPU_SHADERSTAGE_VERTEX, {}, ShadowVertexSpirv(), 0, 1);
    SDL_GPUShader* fragment =
        CreateGpuShader(device, SDL_GPU_SHADERSTAGE_FRAGMENT, {}, ShadowFragmentSpirv(), 0, 0);
    const SDL_GPUVertexBufferDescription buffer = VertexBuffer();
    // The literal offset 0 relies on position staying the first member of GpuVertex.
    const SDL_GPUVertexAttribute position{0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 0};
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_input_state = {&buffer, 1, &position, 1};
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    // With culling off, both sides of a polygon cast and the front face setting below does not
    // decide anything.
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
    info.rasterizer_state.front_face = SDL_GPU_FRONTFACE_COUNTER_CLOCKWISE;
    // The bias pushes stored depths away from the light, more so on steep slopes, to keep a lit
    // surface from shadowing itself. A clamp of 0 sets no limit.
    info.rasterizer_state.enable_depth_bias = true;
    info.rasterizer_state.depth_bias_constant_factor = 2.0f;
    info.rasterizer_state.depth_bias_slope_factor = 2.0f;
    info.rasterizer_state.depth_bias_clamp = 0.0f;
    info.depth_stencil_state.compare_op = SDL_GPU_COMPAREOP_LESS_OR_EQUAL;
    info.depth_stencil_state.enable_depth_test = true;
    info.depth_stencil_state.enable_depth_write = true;
    // The map is sampled later as well as drawn to, so the usage names both. It must stay the same
    // as mapUse in EnsureGpuObjects, or the formats could differ.
    info.target_info.depth_stencil_format =
        ChooseDepthFormat(device, SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET);
    info.target_info.has_depth_stencil_target = true;
    return BuildPipeline(device, vertex, fragment, info);
}

SDL_GPUSampler* CreateTextureSampler(SDL_GPUDevice* device, bool linear) {
    SDL_GPUSamplerCreateInfo info{};
    info.min_filter = info.mag_filter = linear ? SDL_GPU_FILTER_LINEAR : SDL_GPU_FILTER_NEAREST;
    info.mipmap_mode = linear ? SDL_GPU_SAMPLERMIPMAPMODE_LINEAR : SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    // Repeat wraps coordinates outside 0 to 1, so 1.25 samples at 0.25.
    info.address_mode_u = info.address_mode_v = info.address_mode_w = SDL_GPU_SAMPLERADDRESSMODE_REPEAT;
    info.min_lod = 0.0f;
    info.max_lod = 1000.0f;
    return SDL_CreateGPUSampler(device, &info);
}

SDL_GPUSampler* CreateShadowSampler(SDL_GPUDevice* device) {
    SDL_GPUSamplerCreateInfo info{};
    info.min_filter = info.mag_filter = SDL_GPU_FILTER_LINEAR;
    info.mipmap_mode = SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
    info.address_mode_u = info.address_mode_v = info.address_mode_w =
        SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE;
    // A comparison sampler returns the result of testing the reference depth against the stored
    // one, not the depth itself; linear filtering then blends neighbouring results into a softer
    // edge.
    info.enable_compare = true;
    info.compare_op = SDL_GPU_COMPAREOP_LESS_OR_EQUAL;
    info.min_lod = info.max_lod = 0.0f;
    return SDL_CreateGPUSampler(device, &info);
}

// Null is accepted, so a partly created set of objects can be released with the same calls.
void ReleasePipeline(SDL_GPUDevice* device, SDL_GPUGraphicsPipeline* pipeline) {
    if (pipeline) SDL_ReleaseGPUGraphicsPipeline(device, pipeline);
}

void ReleaseSampler(SDL_GPUDevice* device, SDL_GPUSampler* sampler) {
    if (sampler) SDL_ReleaseGPUSampler(device, sampler);
}

// The answer depends on the usage as well as the device. If D32 fails the test and D24 passes, D24
// is returned; if both fail, D16 is returned untested.
SDL_GPUTextureFormat ChooseDepthFormat(SDL_GPUDevice* device, SDL_GPUTextureUsageFlags usage) {
    for (SDL_GPUTextureFormat f : {SDL_GPU_TEXTUREFORMAT_D32_FLOAT, SDL_GPU_TEXTUREFORMAT_D24_UNORM})
        if (SDL_GPUTextureSupportsFormat(device, f, SDL_GPU_TEXTURETYPE_2D, usage)) return f;
    return SDL_GPU_TEXTUREFORMAT_D16_UNORM;
}
