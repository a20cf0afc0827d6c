#pragma once
// Whether the GPU device drawing the frame is a processor's software driver,
// on which the GPU renderer runs far slower than the software renderer.
struct SDL_GPUDevice;

// Asked of the Vulkan driver once per device; other drivers answer false.
bool GpuDeviceIsCpu(SDL_GPUDevice* device);
