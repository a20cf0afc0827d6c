#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "tests/render/SampleDromeScene.h"

namespace {

uint32_t Hash(const std::vector<uint8_t>& p) {
    uint32_t h = 2166136261u;
    for (uint8_t b : p) h = (h ^ b) * 16777619u;
    return h;
}

// Writes the frame as a grey-level PGM when YRRA_DUMP_FRAME names a file.
void Dump(const SoftwareFrameBufferData& f) {
    const char* path = std::getenv("YRRA_DUMP_FRAME");
    if (!path) return;
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << f.width << " " << f.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(f.pixels.data()), std::streamsize(f.pixels.size()));
}

TEST(SampleDrome, DrawnWithItsObjectsFromAFixedView) {
    sample_scene::Scene scene(320, 240, 12);
    scene.Frame();
    const SoftwareFrameBufferData& f = SoftwareFrameBuffer;
    Dump(f);
    const std::set<uint8_t> colours(f.pixels.begin(), f.pixels.end());
    // Grey background, the drome's floor, end and side ramps and the objects' own colours.
    EXPECT_GE(colours.size(), 8u);
    const uint32_t first = Hash(f.pixels);
    // Redrawing the same view gives the same picture; the drome is not relit.
    scene.Frame();
    EXPECT_EQ(Hash(f.pixels), first);
    // The middle of the view is the drome's floor, not the cleared grey.
    const uint8_t grey = f.pixels[0];
    EXPECT_NE(f.pixels[size_t(f.height / 2) * size_t(f.width) + size_t(f.width / 2)], grey);
}

}  // namespace
