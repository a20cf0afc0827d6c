/*
 * Turns in-memory model descriptions into the bytes of a model file, and material lists into text.
 * Sizes and offsets that are unknown when their field is reached go out as zeros and are patched
 * once the data they refer to has been placed. A whole file is the prefix, which embeds the model
 * header, followed by one component section per level of detail. Offsets count from the start of
 * their own record or block, so finished records can be appended anywhere unchanged.
 */
#include "tools/writers/ModelWriter.h"

#include <cmath>
#include <cstdio>

#include "tools/writers/ByteBuilder.h"

namespace writers {

namespace {

void F3(ByteBuilder& out, const Float3& v) {
    for (float f : v) out.F32(f);
}

// Only the vertex count is stored, so second and tex, when flagged, need as many entries as
// vertices. A plain quad takes 16 + 4 * 2 = 24 bytes; with both flags it takes 24 + 8 + 8 + 2 =
// 42.
void Polygon(ByteBuilder& out, const WbmPolygon& p) {
    out.I16(static_cast<int16_t>(p.vertices.size()));
    out.U8(p.flags);
    // The cast keeps the bit pattern: material -1 is stored as 255.
    out.U8(static_cast<uint8_t>(p.material));
    F3(out, {0.0f, 0.0f, 0.0f});  // the reader recomputes normals
    for (int16_t v : p.vertices) out.I16(v);
    if (p.flags & 0x10) {
        for (int16_t v : p.second) out.I16(v);
    }
    if (p.flags & 0x20) {
        for (int16_t v : p.tex) out.I16(v);
        out.I16(p.textureTag);
    }
}

}  // namespace

WbmPolygon Face(std::vector<int16_t> vertices, int8_t material) {
    WbmPolygon p;
    p.vertices = std::move(vertices);
    p.material = material;
    return p;
}

std::vector<uint8_t> ComponentRecordBytes(const WbmComponent& c) {
    ByteBuilder out;
    out.I32(0);
    out.I16(c.index);
    out.I16(static_cast<int16_t>(c.polygons.size()));
    out.I16(static_cast<int16_t>(c.vertices.size()));
    out.I16(static_cast<int16_t>(c.second.size()));
    out.I16(static_cast<int16_t>(c.texCoords.size()));
    F3(out, c.centre);
    out.F32(c.radius);
    out.U8(c.flags);
    out.U8(0);
    out.I16(0);  // data offset, below
    // The fixed fields end at byte 34, where this table starts with one 16-bit offset per polygon.
    const size_t polygonTable = out.b.size();
    for (size_t i = 0; i < c.polygons.size(); ++i) out.I16(0);
    // With noData the offset stays 0, yet the vertices and polygons are still written. For a box
    // with 6 polygons the value is 34 + 12 = 46.
    if (!c.noData) out.PutI16(32, static_cast<int16_t>(out.b.size()));
    for (const Float3& v : c.vertices) F3(out, v);
    for (const Float3& v : c.second) F3(out, v);
    for (const auto& t : c.texCoords) {
        out.F32(t[0]);
        out.F32(t[1]);
    }
    for (size_t i = 0; i < c.polygons.size(); ++i) {
        // Offsets have 16 bits, which limits how large a record can grow. In a box the 8 vertices
        // end at 46 + 96 = 142, so the polygons start at 142, 166, 190 and so on.
        out.PutI16(polygonTable + 2 * i, static_cast<int16_t>(out.b.size()));
        Polygon(out, c.polygons[i]);
    }
    // The length includes its own four bytes: 286 for a box.
    out.PutI32(0, static_cast<int32_t>(out.b.size()));
    return out.b;
}

std::vector<uint8_t> ModelHeaderBytes(const WbmModel& m) {
    ByteBuilder out;
    out.I32(0);
    out.I16(0);
    out.Name(m.name, 32);
    out.I16(static_cast<int16_t>(m.descs.size()));
    while (out.b.size() < 84) out.U8(0);
    // The padding puts the angles at 84 to 95 and so the shadow offset at 96, the position patched
    // below.
    F3(out, m.angles);
    out.I16(0);  // shadow offset, below
    const size_t descTable = out.b.size();
    for (size_t i = 0; i < m.descs.size(); ++i) out.I16(0);
    for (size_t i = 0; i < m.descs.size(); ++i) {
        const WbmDesc& d = m.descs[i];
        out.PutI16(descTable + 2 * i, static_cast<int16_t>(out.b.size()));
        out.I16(d.id);
        out.I16(static_cast<int16_t>(d.links.size()));
        F3(out, d.pivot);
        F3(out, d.pivotScale);
        out.I32(0);  // not interpreted; the link ids start at 32
        for (int16_t l : d.links) out.I16(l);
    }
    if (m.shadow) {
        const WbmShadow& s = *m.shadow;
        const size_t block = out.b.size();
        // Without a shadow this offset stays 0.
        out.PutI16(96, static_cast<int16_t>(block));
        out.I16(static_cast<int16_t>(s.polygons.size()));
        out.I16(static_cast<int16_t>(s.vertices.size()));
        out.I16(0);
        out.I16(0);
        for (const WbmPolygon& p : s.polygons) Polygon(out, p);
        // Unlike the descriptor offsets, the shadow's two inner offsets are relative to its block,
        // not to the header.
        out.PutI16(block + 4, static_cast<int16_t>(out.b.size() - block));
        for (const Float3& v : s.vertices) F3(out, v);
        out.PutI16(block + 6, static_cast<int16_t>(out.b.size() - block));
        for (int16_t id : s.componentIds) out.I16(id);
    }
    out.PutI32(0, static_cast<int32_t>(out.b.size()));
    return out.b;
}

std::vector<uint8_t> ModelPrefixBytes(const WbmModel& m) {
    ByteBuilder out;
    out.FilePrefix(m.type, m.name, m.major, m.minor, m.patch, m.versionWord);
    // An explicit lodCount changes only this field; the sections written still follow lods.
    out.I16(m.lodCount ? *m.lodCount : static_cast<int16_t>(m.lods.size()));
    for (float d : m.lodDistances) out.F32(d);
    out.Append(ModelHeaderBytes(m));
    out.U8(static_cast<uint8_t>(m.materials.size()));
    out.Name(m.materialFile, 16);
    // The names form a table ahead of the records: mat0, mat1 and so on, in material order.
    for (size_t i = 0; i < m.materials.size(); ++i) out.Name("mat" + std::to_string(i), 16);
    for (const WbmMaterial& mat : m.materials) {
        out.I32(mat.colour);
        out.F32(mat.ambient);
        out.F32(mat.diffuse);
        out.F32(mat.emittance);
        out.I32(mat.texture);
        out.I16(mat.backFace);
    }
    out.I16(static_cast<int16_t>(m.textures.size()));
    for (const std::string& t : m.textures) out.Name(t, 16);
    return out.b;
}

std::vector<uint8_t> ComponentSectionBytes(const std::vector<std::vector<uint8_t>>& records) {
    ByteBuilder out;
    uint32_t total = 0;
    // The total covers the records alone, without the section's own 8-byte header.
    for (const auto& r : records) total += static_cast<uint32_t>(r.size());
    out.I32(static_cast<int32_t>(records.size()));
    out.I32(static_cast<int32_t>(total));
    for (const auto& r : records) out.Append(r);
    return out.b;
}

std::vector<uint8_t> ModelFileBytes(const WbmModel& m) {
    ByteBuilder out;
    out.Append(ModelPrefixBytes(m));
    // Without descriptors the file ends after the prefix, even if lods holds components.
    if (m.descs.empty()) return out.b;
    for (const auto& lod : m.lods) {
        std::vector<std::vector<uint8_t>> records;
        for (const WbmComponent& c : lod) records.push_back(ComponentRecordBytes(c));
        out.Append(ComponentSectionBytes(records));
    }
    return out.b;
}

std::string MaterialFileText(const std::vector<MatEntry>& materials) {
    std::string text = "# materials\r\n";
    char line[128];
    for (const MatEntry& m : materials) {
        text += "newmtl " + m.name + "\r\n";
        text += "Cp " + std::to_string(m.colour) + "\r\n";
        std::snprintf(line, sizeof line, "Ca %g\r\nCd %g\r\nCe %g\r\n", m.ambient, m.diffuse, m.emittance);
        text += line;
        if (!m.texture.empty()) text += "tx " + m.texture + "\r\n";
        if (!m.backFace.empty()) text += "bf " + m.backFace + "\r\n";
    }
    return text;
}

WbmComponent BoxComponent(int16_t index, Float3 c, Float3 h, int8_t material) {
    WbmComponent box;
    box.index = index;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the positive side in x, y and z: vertex 5 lies at +x, -y, +z.
        box.vertices.push_back({c[0] + ((i & 1) ? h[0] : -h[0]), c[1] + ((i & 2) ? h[1] : -h[1]),
                                c[2] + ((i & 4) ? h[2] : -h[2])});
    }
    // Outward-facing quads, counter-clockwise seen from outside.
    const int16_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) box.polygons.push_back(Face({f[0], f[1], f[2], f[3]}, material));
    box.centre = c;
    // Half the box's diagonal, so the sphere passes through the corners: half sizes 1, 2, 2 give
    // 3.
    box.radius = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    return box;
}

}  // namespace writers
