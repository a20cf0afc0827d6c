#pragma once
// The GPU renderer: draws the queued items of a frame (GpuDrawQueue.h) with
// palette-ramp lighting and two shadow maps into an offscreen target of the
// software frame's size, on the device of the presenter's SDL renderer.
#include <SDL3/SDL_gpu.h>

#include <cstdint>
#include <span>
#include <vector>

#include "render/Graphics.h"
#include "render/Palette.h"
#include "render/Rasteriser.h"
#include "render/gpu/GpuTypes.h"

struct SDL_Renderer;
struct SDL_Texture;

// The hardware renderer is chosen and a GPU device exists.
bool HardwareRendererActive();

// One frame on the device: uploads, shadow passes, main passes. Returns the
// colour target, or null when any device object is missing (retried on the
// next frame). The queue is emptied either way.
SDL_GPUTexture* RenderGpuFrame(SDL_GPUDevice* device, int width, int height, const PresentedColour* palette);

// The last frame's pixels as RGBA rows, top-down; false when there is none or
// the download fails. Waits for the GPU.
bool ReadGpuFrame(SDL_GPUDevice* device, std::vector<uint8_t>& rgba, int* width, int* height);

// The presenter's entry: RenderGpuFrame on the renderer's device, handed back
// as an SDL texture of the renderer (read back into a streaming texture, as
// this SDL cannot wrap a GPU texture). Null when there is no frame.
SDL_Texture* RenderHardwareFrame(SDL_Renderer* renderer, int width, int height,
                                 const PresentedColour* palette);
// The renderer's GPU device, or null.
SDL_GPUDevice* GetRendererGpuDevice(SDL_Renderer* renderer);

// Everything made on the device, for a device that is about to go.
void ReleaseGpuRenderer();
// Drops every device object without releasing it: the device is already gone.
void ForgetGpuRenderer();

// What the frame's shaders are given; exposed for tests.
ColourUniforms ComputeColourUniforms(const PresentedColour* palette, bool shadows,
                                     const float lightClipFromWorld[2][16]);
// The depth range of item i of n with one slice per item (PaintersOrder).
void PaintersDepthRange(int i, int n, float* minDepth, float* maxDepth);

// Model drawing's GPU entries beside the software renderer's, which draws
// whenever the GPU renderer is not the one in use.
class GpuModelRenderer : public SoftwareModelRenderer {
public:
    bool GraphicsFlag(int index) override;
    bool HardwareRendererActive() override;
    bool DromeTextured() override;
    void QueueGpuDraw(const GpuModelDrawItem& item) override;
    void QueueShadowPolygons(const PolygonSet& set, const TransformedVertex* vertices,
                             const MaterialList* list, const TransformObject& view) override;
    bool GetTexturedVariant(const ModComp* component, uint32_t frame, GpuModelDrawItem* item) override;
    uint32_t GpuFrameNumber() override;
    void ReleaseGpuMeshes() override;
    void LoadTexturedVariant(ModelOwner* owner, const char* modelName, const char* materialName) override;
    void RemoveTexturedVariant(ModelOwner* owner) override;
    void SetPointLight(float x, float y, float z, float radius) override;
    float RokLightRadius() override;
    void RenderTargetView(int32_t* originX, int32_t* originY, int32_t* viewWidth,
                          int32_t* viewHeight) override;
};

// Whether the presenter's renderer (made on first use) has a GPU device, or
// set it aside.
bool PresenterGpuDeviceReady();

// The render shell's answer on the GPU device taken from the presenter.
class PresenterRenderShell : public InertRenderShell {
public:
    bool HasGpuDevice() override { return PresenterGpuDeviceReady(); }
    bool GpuDeviceIsCpu() override;
};
