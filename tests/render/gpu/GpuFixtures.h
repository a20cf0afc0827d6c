#pragma once
// Small hand-made geometry for the GPU renderer's tests.
#include <vector>

#include "geometry/models/Materials.h"
#include "geometry/models/ModelRecords.h"

namespace gpu_fixtures {

// A record from positions and polygons (vertex lists, material, optional
// texture indices); normals are computed as the loader computes them.
struct FixturePolygon {
    std::vector<int16_t> vertices;
    int8_t material = 0;
    std::vector<int16_t> texture = {};
};

inline ComponentRecord MakeRecord(std::vector<Vec3> positions, const std::vector<FixturePolygon>& polygons,
                                  std::vector<TexCoord> uvs = {}) {
    ComponentRecord r;
    r.vertices = std::move(positions);
    r.vertexCount = static_cast<int16_t>(r.vertices.size());
    r.texCoords = std::move(uvs);
    r.texCoordCount = static_cast<int16_t>(r.texCoords.size());
    for (const FixturePolygon& s : polygons) {
        ModelPolygon p;
        p.vertexCount = static_cast<int16_t>(s.vertices.size());
        p.material = s.material;
        p.firstIndex = static_cast<uint32_t>(r.indices.size());
        r.indices.insert(r.indices.end(), s.vertices.begin(), s.vertices.end());
        if (!s.texture.empty()) {
            p.flags |= kPolygonTextured;
            r.indices.insert(r.indices.end(), s.texture.begin(), s.texture.end());
        }
        r.polygons.push_back(p);
    }
    // As the loader computes normals; the records of the invalid-polygon tests
    // name vertices that do not exist, and those polygons keep a zero normal.
    ComponentRecord valid;
    valid.vertices = r.vertices;
    for (const ModelPolygon& p : r.polygons) {
        const int16_t* v = r.VertexIndices(p);
        bool fits = p.vertexCount >= 3;
        for (int i = 0; fits && i < 3; ++i) fits = v[i] >= 0 && size_t(v[i]) < r.vertices.size();
        valid.polygons.push_back(p);
        valid.polygons.back().vertexCount = fits ? p.vertexCount : 0;
    }
    valid.indices = r.indices;
    ComputeFaceNormals(valid);
    for (size_t i = 0; i < r.polygons.size(); ++i) r.polygons[i].normal = valid.polygons[i].normal;
    return r;
}

inline Material MakeMaterial(int colour, int16_t back = -1, TextureListNode* texture = nullptr) {
    Material m;
    m.colourIndex = colour;
    m.ambient = 0.25f;
    m.emittance = 0.5f;
    m.diffuse = 0.75f;
    m.backFace = back;
    m.texture = texture;
    return m;
}

}  // namespace gpu_fixtures
