/*
 * Turns indexed polygons into plain triangle lists with no index buffer, repeating a vertex for
 * each triangle that uses it. BuildGpuMesh first marks the valid polygons, then optionally gathers
 * the polygons around each vertex for smoothing, then emits front and back sides into one vertex
 * list per texture, and finally joins those lists into one array. BuildImmediatePolygons is the
 * simpler route for world-space polygons: no textures, no groups and one normal for all corners.
 */
#include "render/gpu/GpuMesh.h"

#include <cmath>
#include <cstring>

#include "geometry/models/Materials.h"
#include "geometry/models/ModelRecords.h"

namespace {

// A polygon of 4 corners with 2 indices each takes 8 entries: starting at 10, it needs a list of
// at least 18.
bool IndicesFit(const PolygonSet& set, const ModelPolygon& p, size_t perVertex) {
    return size_t(p.firstIndex) + size_t(p.vertexCount) * perVertex <= set.indices.size();
}

GpuVertex MakeVertex(const Vec3& position, const Vec3& normal, float u, float v, const Material& m) {
    GpuVertex out{};
    out.position[0] = position.x;
    out.position[1] = position.y;
    out.position[2] = position.z;
    out.normal[0] = normal.x;
    out.normal[1] = normal.y;
    out.normal[2] = normal.z;
    out.uv[0] = u;
    out.uv[1] = v;
    const uint32_t word = static_cast<uint32_t>(m.colourIndex);
    // Shifting fixes the order whatever the processor's byte order, lowest byte first: 0x04030201
    // becomes 1, 2, 3, 4.
    for (int i = 0; i < 4; ++i) out.colour[i] = static_cast<uint8_t>(word >> (8 * i));
    out.diffuse = m.diffuse;
    out.offset = m.ambient + m.emittance;
    return out;
}

// The front side is the fan (0, n-1, n-2) ... (0, 2, 1); the back side winds
// the other way, (0, 1, 2) ... (0, n-2, n-1).
template <typename Emit>
void EmitFan(int n, bool back, Emit emit) {
    // A polygon of n corners gives n - 2 triangles, so a quadrilateral makes 6 calls per side;
    // below 3 corners neither loop emits anything.
    if (!back) {
        for (int k = n - 1; k >= 2; --k) {
            emit(0);
            emit(k);
            emit(k - 1);
        }
    } else {
        for (int k = 1; k <= n - 2; ++k) {
            emit(0);
            emit(k);
            emit(k + 1);
        }
    }
}

Vec3 Negated(const Vec3& v) {
    return {-v.x, -v.y, -v.z};
}

}  // namespace

bool IsValidPolygon(const ComponentRecord& record, const ModelPolygon& p, int materialCount) {
    if (p.vertexCount < 3 || p.material < 0 || p.material >= materialCount) return false;
    // One index per corner for the position, one more when textured, and a third when there is a
    // second set.
    const size_t perVertex = p.IsTextured() ? (p.HasSecond() ? 3 : 2) : 1;
    if (!IndicesFit(record, p, perVertex)) return false;
    // The lists may be read only after IndicesFit has shown that they lie inside the record's
    // index array.
    const int16_t* v = record.VertexIndices(p);
    for (int i = 0; i < p.vertexCount; ++i)
        if (v[i] < 0 || size_t(v[i]) >= record.vertices.size()) return false;
    if (p.IsTextured()) {
        const int16_t* t = record.TexIndices(p);
        for (int i = 0; i < p.vertexCount; ++i)
            if (t[i] < 0 || size_t(t[i]) >= record.texCoords.size()) return false;
    }
    return true;
}

BuiltGpuMesh BuildGpuMesh(const ComponentRecord& record, const Material* materials, int materialCount,
                          bool smooth) {
    BuiltGpuMesh mesh;
    // With a count of zero no polygon is valid, so a null material array is never indexed and the
    // mesh comes out empty.
    if (!materials) materialCount = 0;
    const size_t polygonCount = record.polygons.size();
    std::vector<uint8_t> valid(polygonCount);
    for (size_t i = 0; i < polygonCount; ++i)
        valid[i] = IsValidPolygon(record, record.polygons[i], materialCount);

    // Per vertex, the valid polygons that use it (twice when named twice).
    std::vector<std::vector<uint32_t>> users;
    if (smooth) {
        users.resize(record.vertices.size());
        for (size_t i = 0; i < polygonCount; ++i) {
            if (!valid[i]) continue;
            const ModelPolygon& p = record.polygons[i];
            const int16_t* v = record.VertexIndices(p);
            for (int j = 0; j < p.vertexCount; ++j) users[size_t(v[j])].push_back(uint32_t(i));
        }
    }

    std::vector<std::vector<GpuVertex>> groupVertices;
    // Groups are numbered in order of first use, and groupVertices grows in step with mesh.groups,
    // so one index serves both. A returned reference holds only until the next call, which may add
    // a group and move the lists.
    auto groupFor = [&](const TextureListNode* texture) -> std::vector<GpuVertex>& {
        for (size_t g = 0; g < mesh.groups.size(); ++g)
            if (mesh.groups[g].texture == texture) return groupVertices[g];
        mesh.groups.push_back({0, 0, texture});
        groupVertices.emplace_back();
        return groupVertices.back();
    };

    std::vector<Vec3> normals;
    for (size_t i = 0; i < polygonCount; ++i) {
        if (!valid[i]) continue;
        const ModelPolygon& p = record.polygons[i];
        const int n = p.vertexCount;
        const int16_t* v = record.VertexIndices(p);
        const int16_t* t = p.IsTextured() ? record.TexIndices(p) : nullptr;
        const Material& m = materials[p.material];

        // The flat polygon normal is the default, and it also stays where the smoothed sum below
        // has no length.
        normals.assign(size_t(n), p.normal);
        if (smooth) {
            for (int j = 0; j < n; ++j) {
                Vec3 sum{};
                for (uint32_t q : users[size_t(v[j])]) {
                    const Vec3& N = record.polygons[q].normal;
                    const float d = N.x * p.normal.x + N.y * p.normal.y + N.z * p.normal.z;
                    // For unit normals a dot product of 0.5 is an angle of 60 degrees: faces 45
                    // degrees apart (0.71) blend, while those of a cube (0) keep a hard edge. The
                    // polygon's own normal counts whatever its length.
                    if (q != i && d < kSmoothingThreshold) continue;
                    sum.x += N.x;
                    sum.y += N.y;
                    sum.z += N.z;
                }
                const float len = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
                if (len > 0.0f) normals[size_t(j)] = {sum.x / len, sum.y / len, sum.z / len};
            }
        }

        // Both sides share the corner normals, negated for the back, but each takes its texture
        // from its own material, so the two sides of one polygon can land in different groups.
        auto side = [&](const Material& material, bool back) {
            std::vector<GpuVertex>& out = groupFor(p.IsTextured() ? material.texture : nullptr);
            EmitFan(n, back, [&](int j) {
                const Vec3 normal = back ? Negated(normals[size_t(j)]) : normals[size_t(j)];
                const TexCoord uv = t ? record.texCoords[size_t(t[j])] : TexCoord{};
                out.push_back(MakeVertex(record.vertices[size_t(v[j])], normal, uv.u, uv.v, material));
            });
        };
        side(m, false);
        // A back-face index outside the material list leaves the polygon one-sided.
        if (m.backFace >= 0 && m.backFace < materialCount) side(materials[m.backFace], true);
    }

    // Lays the groups end to end: groups of 6 and 12 vertices start at 0 and 6, and the mesh holds
    // 18.
    int32_t first = 0;
    for (size_t g = 0; g < mesh.groups.size(); ++g) {
        mesh.groups[g].firstVertex = first;
        mesh.groups[g].vertexCount = static_cast<int32_t>(groupVertices[g].size());
        first += mesh.groups[g].vertexCount;
        mesh.vertices.insert(mesh.vertices.end(), groupVertices[g].begin(), groupVertices[g].end());
    }
    return mesh;
}

std::vector<GpuVertex> BuildImmediatePolygons(const Vec3* positions, int positionCount,
                                              const PolygonSet& polygons, const Material* materials,
                                              int materialCount, const Vec3& normal) {
    std::vector<GpuVertex> out;
    // An empty result is harmless to QueueGpuImmediate, which then queues no item.
    if (!positions || !materials) return out;
    for (const ModelPolygon& p : polygons.polygons) {
        const int n = p.vertexCount;
        if (n < 3 || n > 4 || p.material < 0 || p.material >= materialCount || !IndicesFit(polygons, p, 1))
            continue;
        const int16_t* v = polygons.VertexIndices(p);
        // One bad index drops the whole polygon, before any of its corners are emitted.
        bool fits = true;
        for (int j = 0; j < n; ++j) fits = fits && v[j] >= 0 && v[j] < positionCount;
        if (!fits) continue;
        const Material& front = materials[p.material];
        // Without a usable back material the front one serves both sides, unlike in BuildGpuMesh,
        // so a quadrilateral always yields 12 vertices.
        const Material& back =
            front.backFace >= 0 && front.backFace < materialCount ? materials[front.backFace] : front;
        EmitFan(n, false, [&](int j) { out.push_back(MakeVertex(positions[v[j]], normal, 0, 0, front)); });
        EmitFan(n, true,
                [&](int j) { out.push_back(MakeVertex(positions[v[j]], Negated(normal), 0, 0, back)); });
    }
    return out;
}
