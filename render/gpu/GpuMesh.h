#pragma once
// Model geometry as GPU triangle lists: the software models' polygon fans,
// their back sides, optionally smoothed normals and one group per texture.
// Building is plain CPU work; the cache of uploaded meshes is in GpuMeshCache.h.
#include <cstdint>
#include <vector>

#include "geometry/Vec3.h"
#include "render/gpu/GpuTypes.h"

struct ModelPolygon;
struct PolygonSet;
struct TextureListNode;

// A run of vertices drawn with one texture (null: untextured).
struct GpuMeshGroup {
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    const TextureListNode* texture = nullptr;
};

struct BuiltGpuMesh {
    std::vector<GpuVertex> vertices;  // group after group
    std::vector<GpuMeshGroup> groups;
};

// Two polygons whose normals are at least this close (their dot product) share
// a smoothed normal at a common vertex.
constexpr float kSmoothingThreshold = 0.5f;

// At least three vertices, a material of the list, and every vertex (and, when
// textured, texture-coordinate) index inside the record.
bool IsValidPolygon(const ComponentRecord& record, const ModelPolygon& polygon, int materialCount);

BuiltGpuMesh BuildGpuMesh(const ComponentRecord& record, const Material* materials, int materialCount,
                          bool smooth);

// Blob-shadow polygons in world space, two-sided, every corner with the given
// normal. Only triangles and quadrilaterals whose indices fit are taken.
std::vector<GpuVertex> BuildImmediatePolygons(const Vec3* positions, int positionCount,
                                              const PolygonSet& polygons, const Material* materials,
                                              int materialCount, const Vec3& normal);
