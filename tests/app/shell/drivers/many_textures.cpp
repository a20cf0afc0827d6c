// Writes into a sample installation's data folder the ordinary content that
// takes long to load: a textured drome whose COUNT materials each name a
// texture of their own, 1,024 x 1,024 at 32 bits, and the HUD's ten sprites
// at their size limit, run-length encoded with a run for every pixel. A COUNT
// of 0 writes the sprites alone.
//   many_textures DATA_FOLDER COUNT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/writers/BitmapWriter.h"
#include "tools/writers/ModelWriter.h"
#include "tools/writers/TempDir.h"

namespace {

using namespace writers;
namespace fs = std::filesystem;

constexpr int kSide = 1024;

uint32_t Noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

void WriteTexture(const fs::path& file, int index) {
    std::vector<uint32_t> picture(size_t(kSide) * kSide);
    uint32_t state = uint32_t(index) * 7919u + 1u;
    const uint32_t base = (uint32_t(index * 53 % 200 + 40) << 16) | (uint32_t(index * 97 % 200 + 40) << 8) |
                          uint32_t(index * 31 % 200 + 40);
    for (uint32_t& pixel : picture) pixel = base ^ (Noise(state) & 0x0F0F0F);
    const BmpLayout layout{kSide, kSide, 32, 0, {}, StoreRows(picture, kSide, kSide, 32, false)};
    const std::vector<uint8_t> bytes = WriteBmp(layout);
    WriteFileBytes(file, bytes.data(), bytes.size());
}

// Every pixel a run of its own, the costliest run-length form to read, and
// every pixel transparent (255), so that the sprites hide nothing of the match.
void WriteSprite(const fs::path& file) {
    BmpLayout layout;
    layout.width = kSide;
    layout.height = kSide;
    layout.bitCount = 8;
    layout.compression = 1;
    for (uint32_t i = 0; i < 256; ++i) layout.colours.push_back(i * 0x010101u);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) layout.pixels.insert(layout.pixels.end(), {1, 255});
        layout.pixels.insert(layout.pixels.end(), {0, 0});
    }
    layout.pixels.back() = 1;  // the last row's end is the picture's
    const std::vector<uint8_t> bytes = WriteBmp(layout);
    WriteFileBytes(file, bytes.data(), bytes.size());
}

// The drome's three components as the shaded model has them; the floor is a
// row of strips, one for each material and its texture.
WbmModel TexturedDrome(int count) {
    WbmModel m;
    m.name = "ARNDRO";
    m.materialFile = "ARNDRO";
    m.descs = {
        {0, {}, {1.0f, 1.0f, 1.0f}, {}}, {1, {}, {1.0f, 1.0f, 1.0f}, {}}, {2, {}, {1.0f, 1.0f, 1.0f}, {}}};
    WbmComponent floor;
    floor.index = 0;
    floor.radius = 200.0f;
    const float width = 210.0f / float(count);
    for (int i = 0; i < count; ++i) {
        m.materials.push_back({32, 0.95f, 0.1f, 0.0f, i + 1});
        m.textures.push_back("TEX" + std::to_string(i));
        const float x0 = -105.0f + width * float(i), x1 = x0 + width;
        const Float3 corners[4] = {
            {x0, -187.0f, -100.0f}, {x1, -187.0f, -100.0f}, {x1, 187.0f, -100.0f}, {x0, 187.0f, -100.0f}};
        const float uv[4][2] = {{0, 0}, {127, 0}, {127, 127}, {0, 127}};
        WbmPolygon face = Face({}, static_cast<int8_t>(i));
        face.flags = 0x20;
        face.textureTag = 127;
        for (int k = 0; k < 4; ++k) {
            face.vertices.push_back(static_cast<int16_t>(floor.vertices.size()));
            face.tex.push_back(static_cast<int16_t>(floor.texCoords.size()));
            floor.vertices.push_back(corners[k]);
            floor.texCoords.push_back({uv[k][0], uv[k][1]});
        }
        floor.polygons.push_back(face);
    }
    WbmComponent ends = BoxComponent(1, {0.0f, 0.0f, 200.0f}, {1.0f, 1.0f, 1.0f}, 0);
    WbmComponent sides = BoxComponent(2, {0.0f, 0.0f, 200.0f}, {1.0f, 1.0f, 1.0f}, 0);
    m.lods = {{floor, ends, sides}};
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc == 3 ? std::atoi(argv[2]) : 0;
    if (argc != 3 || count < 0 || count > 127) {
        std::fprintf(stderr, "usage: many_textures DATA_FOLDER COUNT (0 to 127)\n");
        return 2;
    }
    const fs::path data = argv[1];
    std::vector<MatEntry> materials;
    for (int i = 0; i < count; ++i) {
        const std::string name = "TEX" + std::to_string(i);
        WriteTexture(data / "Textures" / (name + ".bmp"), i);
        materials.push_back({"m" + std::to_string(i), 32, 0.95f, 0.1f, 0.0f, name, ""});
    }
    if (count > 0) {
        const std::vector<uint8_t> model = ModelFileBytes(TexturedDrome(count));
        WriteFileBytes(data / "Models" / "MdlTxt" / "ARNDRO.wbm", model.data(), model.size());
        WriteFileText(data / "Models" / "MdlTxt" / "ARNNIGHT.mat", MaterialFileText(materials));
    }
    for (const char* sprite : {"frper", "frspeed", "speed01", "frdamgA", "frdamgB", "frmsg", "frradar",
                               "frshot", "Reticl2", "nhshotp"})
        WriteSprite(data / "assets8" / (std::string(sprite) + ".bmp"));
    return 0;
}
