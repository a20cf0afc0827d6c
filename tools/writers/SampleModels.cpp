#include "tools/writers/SampleModels.h"

#include <cmath>

#include "tools/writers/BitmapWriter.h"
#include "tools/writers/ModelWriter.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

// b's vertices and polygons appended to a's.
void Merge(WbmComponent& a, const WbmComponent& b) {
    const int16_t base = static_cast<int16_t>(a.vertices.size());
    a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
    for (WbmPolygon p : b.polygons) {
        for (int16_t& v : p.vertices) v = static_cast<int16_t>(v + base);
        a.polygons.push_back(p);
    }
}

struct Part {
    int16_t id;
    Float3 pivot;
    std::vector<int16_t> links;
    Float3 centre;  // of the part's box, in its own space
    Float3 half;
    int8_t material;
};

// Pelvis 0 is the root; 9 is the head and 15 the hand that catches passes.
const std::vector<Part>& DromerParts() {
    static const std::vector<Part> parts = {
        {0, {0.0f, 0.0f, 3.0f}, {1, 10, 13}, {0.0f, 0.0f, 0.0f}, {0.6f, 0.4f, 0.3f}, 0},
        {1, {0.0f, 0.0f, 0.4f}, {0, 2}, {0.0f, 0.0f, 0.4f}, {0.5f, 0.35f, 0.4f}, 0},
        {2, {0.0f, 0.0f, 0.8f}, {1, 9, 3, 6}, {0.0f, 0.0f, 0.5f}, {0.7f, 0.45f, 0.5f}, 1},
        {3, {-0.8f, 0.0f, 0.9f}, {2, 4}, {0.0f, 0.0f, -0.4f}, {0.2f, 0.2f, 0.4f}, 0},
        {4, {0.0f, 0.0f, -0.8f}, {3, 5}, {0.0f, 0.0f, -0.4f}, {0.18f, 0.18f, 0.4f}, 1},
        {5, {0.0f, 0.0f, -0.8f}, {4}, {0.0f, 0.0f, -0.15f}, {0.15f, 0.15f, 0.15f}, 2},
        {6, {0.8f, 0.0f, 0.9f}, {2, 7}, {0.0f, 0.0f, -0.4f}, {0.2f, 0.2f, 0.4f}, 0},
        {7, {0.0f, 0.0f, -0.8f}, {6, 15}, {0.0f, 0.0f, -0.4f}, {0.18f, 0.18f, 0.4f}, 1},
        {8, {0.0f, 0.0f, -1.2f}, {14}, {0.0f, 0.2f, -0.1f}, {0.15f, 0.5f, 0.1f}, 3},
        {9, {0.0f, 0.0f, 1.0f}, {2}, {0.0f, 0.0f, 0.35f}, {0.3f, 0.3f, 0.35f}, 2},
        {10, {-0.35f, 0.0f, -0.2f}, {0, 11}, {0.0f, 0.0f, -0.6f}, {0.25f, 0.25f, 0.6f}, 0},
        {11, {0.0f, 0.0f, -1.2f}, {10, 12}, {0.0f, 0.0f, -0.6f}, {0.2f, 0.2f, 0.6f}, 1},
        {12, {0.0f, 0.0f, -1.2f}, {11}, {0.0f, 0.2f, -0.1f}, {0.15f, 0.5f, 0.1f}, 3},
        {13, {0.35f, 0.0f, -0.2f}, {0, 14}, {0.0f, 0.0f, -0.6f}, {0.25f, 0.25f, 0.6f}, 0},
        {14, {0.0f, 0.0f, -1.2f}, {13, 8}, {0.0f, 0.0f, -0.6f}, {0.2f, 0.2f, 0.6f}, 1},
        {15, {0.0f, 0.0f, -0.8f}, {7}, {0.0f, 0.0f, -0.15f}, {0.15f, 0.15f, 0.15f}, 2},
    };
    return parts;
}

WbmModel Dromer() {
    WbmModel m;
    m.name = "DROMER";
    m.materialFile = "DROMER";
    // Team colours lie in the third palette group, so that the away side moves them.
    m.materials = {
        {128, 0.3f, 0.7f, 0.0f}, {136, 0.3f, 0.7f, 0.0f}, {64, 0.3f, 0.7f, 0.0f}, {16, 0.2f, 0.6f, 0.0f}};
    m.lodDistances = {0.0f, 60.0f, 0.0f, 0.0f, 0.0f};
    std::vector<WbmComponent> fine, coarse;
    for (const Part& p : DromerParts()) {
        m.descs.push_back({p.id, p.pivot, {1.0f, 1.0f, 1.0f}, p.links});
        fine.push_back(BoxComponent(p.id, p.centre, p.half, p.material));
        // The coarse level leaves out the hands and skates: they are not drawn from afar.
        if (p.id != 5 && p.id != 15 && p.id != 8 && p.id != 12) {
            coarse.push_back(BoxComponent(p.id, p.centre, p.half, p.material));
        }
    }
    fine[0].flags = 0x20;
    m.lods = {fine, coarse};
    WbmShadow shadow;
    shadow.vertices = {
        {-0.8f, -0.8f, -3.0f}, {0.8f, -0.8f, -3.0f}, {0.8f, 0.8f, -3.0f}, {-0.8f, 0.8f, -3.0f}};
    shadow.componentIds = {0, 0, 0, 0};
    shadow.polygons = {Face({0, 1, 2, 3}, 3)};
    m.shadow = shadow;
    return m;
}

// The ball is part 0; part 2 lights the side that last held it, parts 7 and 8
// the multiplier levels 2 and 4. The parts between are spare shells.
WbmModel Rok() {
    WbmModel m;
    m.name = "ROK";
    m.materialFile = "ROK";
    m.materials = {{200, 0.5f, 0.5f, 0.3f}, {208, 1.0f, 0.0f, 1.0f}};
    std::vector<WbmComponent> parts;
    for (int16_t i = 0; i < 9; ++i) {
        m.descs.push_back({i, {}, {1.0f, 1.0f, 1.0f}, {}});
        const float half = i == 0 ? 0.5f : 0.55f + 0.02f * i;
        parts.push_back(BoxComponent(i, {0, 0, 0}, {half, half, half}, i == 0 ? 0 : 1));
    }
    m.lods = {parts};
    return m;
}

WbmModel Goal() {
    WbmModel m;
    m.name = "GOAL";
    m.materialFile = "GOAL";
    m.materials = {{96, 0.3f, 0.7f, 0.0f}};
    m.descs = {{0, {}, {1.0f, 1.0f, 1.0f}, {}}};
    WbmComponent frame = BoxComponent(0, {-2.0f, 0.0f, 2.0f}, {0.2f, 0.2f, 2.0f}, 0);
    Merge(frame, BoxComponent(0, {2.0f, 0.0f, 2.0f}, {0.2f, 0.2f, 2.0f}, 0));
    Merge(frame, BoxComponent(0, {0.0f, 0.0f, 4.0f}, {2.2f, 0.2f, 0.2f}, 0));
    frame.radius = 4.5f;
    frame.centre = {0.0f, 0.0f, 2.0f};
    m.lods = {{frame}};
    return m;
}

// A ridge over its z = 0 at height 3 between x = -2 and 2, falling to its base
// x -6..6, z -5..5 on all four sides; the model stands it up (y to world z).
WbmModel Ramp() {
    WbmModel m;
    m.name = "RAMP";
    m.materialFile = "RAMP";
    m.angles = {0.0f, 90.0f, 0.0f};
    m.materials = {{96, 0.3f, 0.7f, 0.0f}};
    m.descs = {{0, {}, {1.0f, 1.0f, 1.0f}, {}}};
    WbmComponent ridge;
    ridge.vertices = {{-6, 0, -5}, {6, 0, -5}, {6, 0, 5}, {-6, 0, 5}, {-2, 3, 0}, {2, 3, 0}};
    ridge.polygons = {Face({0, 1, 5, 4}, 0), Face({1, 2, 5}, 0), Face({2, 3, 4, 5}, 0), Face({3, 0, 4}, 0),
                      Face({0, 3, 2, 1}, 0)};
    ridge.centre = {0, 1.5f, 0};
    ridge.radius = 8.0f;
    m.lods = {{ridge}};
    return m;
}

WbmModel Mine() {
    WbmModel m;
    m.name = "MINE";
    m.materialFile = "MINE";
    m.materials = {{184, 0.3f, 0.7f, 0.2f}};
    m.descs = {{0, {}, {1.0f, 1.0f, 1.0f}, {}}};
    m.lods = {{BoxComponent(0, {0, 0, 0.4f}, {0.6f, 0.6f, 0.4f}, 0)}};
    return m;
}

// The explosions' debris: five shapes in twenty rotation frames, triangle
// k = variant * 20 + frame, each small and centred on the origin.
WbmModel Debris() {
    WbmModel m;
    m.name = "DEBRIS";
    m.materialFile = "DEBRIS";
    m.materials = {{208, 0.2f, 0.4f, 0.6f}};
    m.descs = {{0, {}, {1.0f, 1.0f, 1.0f}, {}}};
    WbmComponent debris;
    for (int k = 0; k < 100; ++k) {
        const float size = 0.3f + 0.1f * static_cast<float>(k / 20);
        const float angle = 6.2831853f * static_cast<float>(k % 20) / 20.0f;
        const float c = std::cos(angle) * size, s = std::sin(angle) * size;
        const int16_t base = static_cast<int16_t>(debris.vertices.size());
        debris.vertices.push_back({c, s, 0.0f});
        debris.vertices.push_back({-s, c, 0.2f});
        debris.vertices.push_back({-c, -s, -0.1f});
        debris.polygons.push_back(
            Face({base, static_cast<int16_t>(base + 1), static_cast<int16_t>(base + 2)}, 0));
    }
    debris.radius = 1.0f;
    m.lods = {{debris}};
    return m;
}

// The drome: the inside of the arena's ellipsoid (semi-axes 105, 187.5, 105),
// in latitude bands, a little outside it so that the flat facets never cut the
// surface the objects move on. The bottom cap is the textured floor, the
// facets facing along y the ends, the rest the sides; every facet faces in.
WbmModel Drome() {
    WbmModel m;
    m.name = "ARNDRO";
    m.materialFile = "ARNDRO";
    m.materials = {{32, 0.95f, 0.1f, 0.0f, 1}, {48, 0.75f, 0.3f, 0.0f}, {80, 0.75f, 0.3f, 0.0f}};
    m.textures = {"FLOOR"};
    m.descs = {
        {0, {}, {1.0f, 1.0f, 1.0f}, {}}, {1, {}, {1.0f, 1.0f, 1.0f}, {}}, {2, {}, {1.0f, 1.0f, 1.0f}, {}}};
    constexpr int kAround = 16, kBands = 12;
    constexpr float kPi = 3.14159265f, kGrow = 1.03f;
    const float axes[3] = {105.0f * kGrow, 187.5f * kGrow, 105.0f * kGrow};
    WbmComponent parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i].index = static_cast<int16_t>(i);
        parts[i].radius = axes[1];
    }
    auto point = [&](int band, int step) -> Float3 {
        const float polar = kPi * static_cast<float>(band) / kBands;  // 0 at the bottom
        const float azimuth = 2.0f * kPi * static_cast<float>(step) / kAround;
        const float ring = std::sin(polar);
        return {axes[0] * ring * std::cos(azimuth), axes[1] * ring * std::sin(azimuth),
                -axes[2] * std::cos(polar)};
    };
    for (int band = 0; band < kBands; ++band) {
        for (int step = 0; step < kAround; ++step) {
            std::vector<Float3> corners = {point(band, step), point(band, step + 1),
                                           point(band + 1, step + 1), point(band + 1, step)};
            // The caps' facets are triangles.
            if (band == 0) corners.erase(corners.begin());
            if (band == kBands - 1) corners.pop_back();
            Float3 centre{};
            for (const Float3& c : corners)
                for (int k = 0; k < 3; ++k) centre[k] += c[k] / static_cast<float>(corners.size());
            const Float3 a = corners[0], b = corners[1], c = corners[2];
            const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                        v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                u[0] * v[1] - u[1] * v[0]};
            // Counter-clockwise seen from inside: the normal points at the centre.
            if (n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] > 0.0f)
                corners = std::vector<Float3>(corners.rbegin(), corners.rend());
            const float ny = centre[1] / axes[1], nz = centre[2] / axes[2];
            const int part = nz < -0.8f ? 0 : std::fabs(ny) > 0.7f ? 1 : 2;
            WbmComponent& target = parts[part];
            std::vector<int16_t> indices;
            for (const Float3& corner : corners) {
                indices.push_back(static_cast<int16_t>(target.vertices.size()));
                target.vertices.push_back(corner);
            }
            WbmPolygon face = Face(indices, static_cast<int8_t>(part));
            if (part == 0) {
                face.flags = 0x20;
                face.textureTag = 127;
                for (int16_t index : indices) {
                    face.tex.push_back(static_cast<int16_t>(target.texCoords.size()));
                    const Float3& corner = target.vertices[static_cast<size_t>(index)];
                    target.texCoords.push_back(
                        {(corner[0] / axes[0] + 1.0f) * 63.5f, (corner[1] / axes[1] + 1.0f) * 63.5f});
                }
            }
            target.polygons.push_back(face);
        }
    }
    m.lods = {{parts[0], parts[1], parts[2]}};
    return m;
}

// The drome floor's texture. The floor's coordinates run over 128 texels and
// the GPU repeats the texture, so one tile covers a stride or two of the
// floor: grey-blue ice with a faint grain and a thin seam, seamless at its edges.
void WriteFloorTexture(const fs::path& texturesDir) {
    constexpr int kSize = 64;
    std::vector<uint32_t> ice(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int grain = ((x * 13 + y * 7) % 9) - 4;
            const bool seam = x == 0 || y == 0;
            const int r = (seam ? 96 : 124) + grain, g = (seam ? 106 : 136) + grain,
                      b = (seam ? 120 : 152) + grain;
            ice[size_t(y) * kSize + x] = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    BmpLayout layout{kSize, kSize, 24, 0, {}, StoreRows(ice, kSize, kSize, 24, false)};
    const std::vector<uint8_t> bytes = WriteBmp(layout);
    WriteFileBytes(texturesDir / "FLOOR.bmp", bytes.data(), bytes.size());
}

}  // namespace

void WriteSampleModels(const fs::path& dataDir) {
    const WbmModel models[] = {Dromer(), Rok(), Goal(), Ramp(), Mine(), Debris(), Drome()};
    // Floodlit: the drome's lights reach few of its facets, so most of its
    // light is ambient.
    const std::string night = MaterialFileText({{"floor", 32, 0.95f, 0.1f, 0.0f, "FLOOR", ""},
                                                {"ends", 48, 0.75f, 0.3f, 0.0f, "", "ends"},
                                                {"sides", 80, 0.75f, 0.3f, 0.0f, "", ""}});
    const std::string awayKit = MaterialFileText({{"body", 128, 0.3f, 0.7f, 0.0f, "", ""},
                                                  {"trim", 136, 0.3f, 0.7f, 0.0f, "", ""},
                                                  {"skin", 64, 0.3f, 0.7f, 0.0f, "", ""},
                                                  {"skates", 16, 0.2f, 0.6f, 0.0f, "", ""}});
    // The shaded and the textured folders hold the same sample models.
    for (const char* folder : {"Models/MdlShd", "Models/MdlTxt"}) {
        for (const WbmModel& m : models) {
            const std::vector<uint8_t> bytes = ModelFileBytes(m);
            WriteFileBytes(dataDir / folder / (m.name + ".wbm"), bytes.data(), bytes.size());
        }
        WriteFileText(dataDir / folder / "ARNNIGHT.mat", night);
        WriteFileText(dataDir / folder / "AWAYKIT.mat", awayKit);
    }
    WriteFloorTexture(dataDir / "Textures");
}

}  // namespace writers
