// Writes files that are valid, or nearly so, and cost far more to load than
// their size suggests:
//   costly_files model FILE   a 74 KB model of one component whose 4,000
//                             polygon-table entries all name one polygon of
//                             32,767 vertex numbers
//   costly_files exe FILE     the sample executable with 65,536 resources
//                             behind 65,535 sections
//   costly_files plan FILE    a plan of 270,000 behaviour declarations without
//                             bodies, 7.6 MB
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/writers/ByteBuilder.h"
#include "tools/writers/ModelWriter.h"
#include "tools/writers/PeWriter.h"
#include "tools/writers/PlanWords.h"
#include "tools/writers/SampleDialogs.h"
#include "tools/writers/SampleTexts.h"
#include "tools/writers/TempDir.h"

namespace {

using namespace writers;

std::vector<uint8_t> RepeatedPolygonModel() {
    WbmModel m;
    m.name = "MINE";
    m.materialFile = "MINE";
    m.materials = {{184, 0.3f, 0.7f, 0.2f}};
    m.descs = {{0, {}, {1.0f, 1.0f, 1.0f}, {}}};
    m.lodCount = 1;
    constexpr int kEntries = 4000;
    constexpr int kVertexNumbers = 32767;
    ByteBuilder r;
    r.I32(0);
    r.I16(0);  // component 0
    r.I16(kEntries);
    r.I16(3);  // vertices
    r.I16(0);
    r.I16(0);
    for (int i = 0; i < 4; ++i) r.F32(i == 3 ? 1.0f : 0.0f);  // sphere centre and radius
    r.U8(0);
    r.U8(0);
    const int16_t data = static_cast<int16_t>(34 + 2 * kEntries);
    const int16_t polygon = static_cast<int16_t>(data + 3 * 12);
    r.I16(data);
    for (int i = 0; i < kEntries; ++i) r.I16(polygon);
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (float v : vertices) r.F32(v);
    r.I16(kVertexNumbers);
    r.U8(0);
    r.U8(0);
    for (int i = 0; i < 3; ++i) r.F32(0.0f);
    for (int k = 0; k < kVertexNumbers; ++k) r.I16(static_cast<int16_t>(k % 3));
    r.PutI32(0, static_cast<int32_t>(r.b.size()));
    std::vector<uint8_t> bytes = ModelPrefixBytes(m);
    const std::vector<uint8_t> section = ComponentSectionBytes({r.b});
    bytes.insert(bytes.end(), section.begin(), section.end());
    return bytes;
}

std::vector<uint8_t> ManySectionsExecutable() {
    std::map<uint32_t, std::u16string> wide;
    for (const auto& [id, text] : SampleGameTexts()) wide[id] = Widen(text);
    PeWriter pe;
    pe.AddStringTable(wide);
    AddSampleDialogResources(pe);
    for (uint32_t n = uint32_t(pe.Resources().size()), i = 0; n < 65536; ++n, ++i)
        pe.Add(101 + i / 4096, 1 + i % 4096, {});
    return WithMoreSections(pe.Build(), 65534, 0, 0x40000000u);
}

// The minimal plan's declaration, behaviour 6 named "x", 270,000 times over.
std::vector<uint8_t> ManyBehaviorsPlan() {
    constexpr int kBehaviors = 270000;
    std::vector<uint32_t> words;
    words.reserve(std::size_t{kBehaviors} * 7 + 2);
    for (int i = 0; i < kBehaviors; ++i) {
        for (uint32_t w : {0xABCDEFFFu, 0x70000u, 2u, 6u, 0xABCDEFFEu, uint32_t{'x'}, 0u}) words.push_back(w);
    }
    words.push_back(0xABCDEFFFu);
    words.push_back(0xFFFF0000u);
    return PbnImage(static_cast<uint32_t>(words.size()), words);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: costly_files model|exe|plan FILE\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (std::strcmp(argv[1], "model") == 0) {
        bytes = RepeatedPolygonModel();
    } else if (std::strcmp(argv[1], "exe") == 0) {
        bytes = ManySectionsExecutable();
    } else if (std::strcmp(argv[1], "plan") == 0) {
        bytes = ManyBehaviorsPlan();
    } else {
        std::fprintf(stderr, "costly_files: unknown kind %s\n", argv[1]);
        return 2;
    }
    WriteFileBytes(argv[2], bytes.data(), bytes.size());
    return 0;
}
