/*
 * Gathers a frame's draw items, immediate vertices and point light in one global queue, and keeps
 * a frame counter that clearing the queue leaves alone.
 */
#include "render/gpu/GpuDrawQueue.h"

GpuDrawQueueData GpuDrawQueue;

namespace {
int32_t g_GpuFrameNumber = 0;
}

void QueueGpuDraw(const GpuDrawItem& item) {
    if (GpuDrawQueue.items.size() < kMaxGpuDrawItems) GpuDrawQueue.items.push_back(item);
}

void QueueGpuImmediate(std::span<const GpuVertex> vertices, const GpuDrawItem& item) {
    if (vertices.empty() || GpuDrawQueue.items.size() >= kMaxGpuDrawItems) return;
    GpuDrawItem copy = item;
    // Taken before the append, so it is where this item's run begins: with 6 vertices queued and
    // 12 given, FirstVertex is 6 and VertexCount 12.
    copy.FirstVertex = static_cast<int32_t>(GpuDrawQueue.vertices.size());
    copy.VertexCount = static_cast<int32_t>(vertices.size());
    GpuDrawQueue.vertices.insert(GpuDrawQueue.vertices.end(), vertices.begin(), vertices.end());
    GpuDrawQueue.items.push_back(copy);
}

void SetPointLight(float x, float y, float z, float radius) {
    GpuDrawQueue.pointLight[0] = x;
    GpuDrawQueue.pointLight[1] = y;
    GpuDrawQueue.pointLight[2] = z;
    GpuDrawQueue.pointLight[3] = radius;
}

void ClearGpuDrawQueue() {
    GpuDrawQueue.items.clear();
    GpuDrawQueue.vertices.clear();
    // A zero radius alone means no light, so the old position can stay.
    GpuDrawQueue.pointLight[3] = 0.0f;
}

int32_t GetGpuFrameNumber() {
    return g_GpuFrameNumber;
}

int32_t NextGpuFrameNumber() {
    return ++g_GpuFrameNumber;
}
