#pragma once
// What the drawing code hands the GPU renderer during a frame: the draw items
// in the order the software path would draw them, the frame's immediate
// vertices (blob shadows) and the rok's point light. RenderHardwareFrame
// empties all of it after every frame, drawn or not.
#include <cstdint>
#include <span>
#include <vector>

#include "render/gpu/GpuTypes.h"

struct GpuDrawQueueData {
    std::vector<GpuDrawItem> items;  // at most kMaxGpuDrawItems
    std::vector<GpuVertex> vertices;
    float pointLight[4] = {};  // x, y, z, radius; radius 0: none
};
extern GpuDrawQueueData GpuDrawQueue;

// Dropped without a word once the frame holds kMaxGpuDrawItems.
void QueueGpuDraw(const GpuDrawItem& item);
// The item drawn from the given vertices, appended to the frame's list.
void QueueGpuImmediate(std::span<const GpuVertex> vertices, const GpuDrawItem& item);
void SetPointLight(float x, float y, float z, float radius);
// Empties both lists (keeping their storage) and drops the point light.
void ClearGpuDrawQueue();

// The number of GPU frames rendered so far.
int32_t GetGpuFrameNumber();
int32_t NextGpuFrameNumber();
