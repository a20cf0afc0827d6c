/*
 * Compares the byte offsets of uniform block members in the compiled shaders with those of the C++
 * records of the same purpose. BlockOffsets walks the words of a SPIR-V module and returns the
 * offsets by block name; the test then looks each block up and compares the list with offsetof
 * values. The lookups use at(), so a renamed or absent block throws and fails the test instead of
 * comparing an empty list.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "render/gpu/GpuPipelines.h"
#include "render/gpu/GpuTypes.h"

namespace {

// Member offsets of every named block in a SPIR-V module, as the compiler laid them out.
std::map<std::string, std::vector<uint32_t>> BlockOffsets(std::span<const uint8_t> bytes) {
    // The copy into words keeps the reads aligned; trailing bytes short of a whole word are
    // dropped.
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    std::map<uint32_t, std::string> names;
    std::map<uint32_t, std::vector<uint32_t>> offsets;
    // The first five words are the module header. Each instruction then starts with a word holding
    // its length in words in the high half and its opcode in the low half.
    for (size_t i = 5; i < words.size();) {
        const uint32_t count = words[i] >> 16, op = words[i] & 0xFFFF;
        // A zero length would loop forever and one past the end would read outside the words, so
        // either stops the scan.
        if (count == 0 || i + count > words.size()) break;
        if (op == 5) names[words[i + 1]] = reinterpret_cast<const char*>(&words[i + 2]);  // OpName
        if (op == 72 && words[i + 3] == 35) {  // OpMemberDecorate ... Offset
            auto& v = offsets[words[i + 1]];
            // Members may be decorated in any order, so the list grows to the highest index seen
            // and a gap holds 0.
            if (v.size() <= words[i + 2]) v.resize(words[i + 2] + 1);
            v[words[i + 2]] = words[i + 4];
        }
        i += count;
    }
    std::map<std::string, std::vector<uint32_t>> out;
    // Names and offsets meet only here, by id, so their order in the module does not matter;
    // blocks without a name are dropped.
    for (const auto& [id, v] : offsets)
        if (names.count(id)) out[names[id]] = v;
    return out;
}

TEST(GpuLayout, ShaderBlocksMatchTheCppRecords) {
    const auto vert = BlockOffsets(MainVertexSpirv());
    const auto frag = BlockOffsets(MainFragmentSpirv());
    const auto shadow = BlockOffsets(ShadowVertexSpirv());
    using V = std::vector<uint32_t>;
    EXPECT_EQ(
        vert.at("MeshUniforms"),
        (V{offsetof(MeshUniforms, ClipFromModel), offsetof(MeshUniforms, WorldFromModel),
           offsetof(MeshUniforms, LightDirs), offsetof(MeshUniforms, Flags), offsetof(MeshUniforms, Eye)}));
    EXPECT_EQ(vert.at("FrameUniforms"), (V{offsetof(FrameUniforms, LightClipFromWorld)}));
    EXPECT_EQ(frag.at("TextureUniforms"), (V{0, 4, 8, 12}));
    EXPECT_EQ(frag.at("ColourUniforms"),
              (V{offsetof(ColourUniforms, LargeRampFirst), offsetof(ColourUniforms, LargeRampLast),
                 offsetof(ColourUniforms, SmallRampLength), offsetof(ColourUniforms, LargeRampLength),
                 offsetof(ColourUniforms, PointLight), offsetof(ColourUniforms, Shadows),
                 offsetof(ColourUniforms, WorldLightDirs), offsetof(ColourUniforms, LightClipFromWorld),
                 offsetof(ColourUniforms, ArenaEllipsoid), offsetof(ColourUniforms, Palette)}));
    EXPECT_EQ(shadow.at("ShadowUniforms"), (V{0}));
    // The fragment stage's last member runs to the end of the record.
    EXPECT_EQ(offsetof(ColourUniforms, Palette) + 256 * 16, sizeof(ColourUniforms));
}

}  // namespace
