// Writes files that are valid, or nearly so, and cost far more to load than
// their size suggests:
//   costly_files model FILE   a 74 KB model of one component whose 4,000
//                             polygon-table entries all name one polygon of
//                             32,767 vertex numbers
//   costly_files exe FILE     the sample executable with 65,536 resources
//                             behind 65,535 sections
//   costly_files plan FILE    a plan of 270,000 behaviour declarations without
//                             bodies, 7.6 MB
//   costly_files doubling-model FILE
//                             a 1.2 KB model of 31 components, each linked
//                             twice to the next: 30 levels of doubling links
//   costly_files wide-model FILE
//                             a 32 KB model of 16,000 components, all but the
//                             last linked 64 times to the last
//   costly_files shared-links-model FILE
//                             a 68 KB model of 1,000 components sharing one
//                             descriptor of 32,767 links
//   costly_files collision-team FILE
//                             the team file with 80,000 SetCollisionObject
//                             lines in its first block (5.4 MB)
//   costly_files empty-ini FILE
//                             the settings file grown to 1 MiB by empty lines
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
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

// The arena's mine at one level, one material and one component.
WbmModel MineModel() {
    WbmModel m;
    m.name = "MINE";
    m.materialFile = "MINE";
    m.materials = {{184, 0.3f, 0.7f, 0.2f}};
    m.descs = {{0, {}, {1.0f, 1.0f, 1.0f}, {}}};
    m.lodCount = 1;
    return m;
}

std::vector<uint8_t> RepeatedPolygonModel() {
    WbmModel m = MineModel();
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

// A model header of `count` components whose descriptor table points each
// component at the descriptor that descriptorOf gives: one of `descriptors`,
// written once each behind the table.
std::vector<uint8_t> HeaderOfDescriptors(const std::string& name, int count,
                                         const std::vector<WbmDesc>& descriptors,
                                         int (*descriptorOf)(int, int)) {
    ByteBuilder h;
    h.I32(0);
    h.I16(0);
    h.Name(name, 32);
    h.I16(static_cast<int16_t>(count));
    while (h.b.size() < 84) h.U8(0);
    for (int i = 0; i < 3; ++i) h.F32(0.0f);
    h.I16(0);  // no shadow
    const size_t table = h.b.size();
    for (int i = 0; i < count; ++i) h.I16(0);
    std::vector<int16_t> at;
    for (const WbmDesc& d : descriptors) {
        at.push_back(static_cast<int16_t>(h.b.size()));
        h.I16(d.id);
        h.I16(static_cast<int16_t>(d.links.size()));
        for (float v : d.pivot) h.F32(v);
        for (float v : d.pivotScale) h.F32(v);
        h.I32(0);
        for (int16_t l : d.links) h.I16(l);
    }
    for (int i = 0; i < count; ++i) h.PutI16(table + 2 * i, at[descriptorOf(i, count)]);
    h.PutI32(0, static_cast<int32_t>(h.b.size()));
    return h.b;
}

// The model file of that header: one triangle for component 0 at one level.
std::vector<uint8_t> ModelOfHeader(const std::vector<uint8_t>& header) {
    WbmModel m = MineModel();
    std::vector<uint8_t> prefix = ModelPrefixBytes(m);
    // The model header follows the 48-byte file header, the level count and
    // five distances.
    constexpr size_t kHeaderAt = 48 + 2 + 20;
    const size_t oldSize = ModelHeaderBytes(m).size();
    std::vector<uint8_t> bytes(prefix.begin(), prefix.begin() + kHeaderAt);
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), prefix.begin() + kHeaderAt + oldSize, prefix.end());
    WbmComponent c;
    c.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    c.polygons = {Face({0, 1, 2}, 0)};
    const std::vector<uint8_t> section = ComponentSectionBytes({ComponentRecordBytes(c)});
    bytes.insert(bytes.end(), section.begin(), section.end());
    return bytes;
}

std::vector<uint8_t> DoublingLinksModel() {
    constexpr int kComponents = 31;
    std::vector<WbmDesc> descs;
    for (int i = 0; i < kComponents; ++i) {
        WbmDesc d{static_cast<int16_t>(i), {0.0f, 0.0f, 0.1f}, {1.0f, 1.0f, 1.0f}, {}};
        if (i + 1 < kComponents) d.links = {static_cast<int16_t>(i + 1), static_cast<int16_t>(i + 1)};
        descs.push_back(d);
    }
    return ModelOfHeader(HeaderOfDescriptors("MINE", kComponents, descs, [](int i, int) { return i; }));
}

std::vector<uint8_t> WideModel() {
    // Every link names the last component, which a search by id finds last.
    const WbmDesc linked{1, {}, {1.0f, 1.0f, 1.0f}, std::vector<int16_t>(64, 2)};
    const WbmDesc last{2, {}, {1.0f, 1.0f, 1.0f}, {}};
    return ModelOfHeader(
        HeaderOfDescriptors("MINE", 16000, {linked, last}, [](int i, int n) { return i + 1 < n ? 0 : 1; }));
}

std::vector<uint8_t> SharedLinksModel() {
    const WbmDesc shared{5, {}, {1.0f, 1.0f, 1.0f}, std::vector<int16_t>(32767, 5)};
    return ModelOfHeader(HeaderOfDescriptors("MINE", 1000, {shared}, [](int, int) { return 0; }));
}

std::string TextOf(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> CollisionTeam(const char* path) {
    std::string text = TextOf(ReadFileBytes(path));
    const size_t at = text.find("SetCollisionObject");
    if (at == std::string::npos) return {};
    const size_t lineStart = text.rfind('\n', at) + 1;
    std::string lines;
    const std::string line = "  SetCollisionObject type = DromerBodyBubble radius = 1 centroid = 0 0 1\r\n";
    for (int i = 0; i < 80000; ++i) lines += line;
    text.insert(lineStart, lines);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> EmptyLinesIni(const char* path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (!bytes.empty() && bytes.back() != '\n') bytes.push_back('\n');
    while (bytes.size() + 2 <= (size_t(1) << 20)) {
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: costly_files KIND FILE\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (std::strcmp(argv[1], "model") == 0) {
        bytes = RepeatedPolygonModel();
    } else if (std::strcmp(argv[1], "exe") == 0) {
        bytes = ManySectionsExecutable();
    } else if (std::strcmp(argv[1], "plan") == 0) {
        bytes = ManyBehaviorsPlan();
    } else if (std::strcmp(argv[1], "doubling-model") == 0) {
        bytes = DoublingLinksModel();
    } else if (std::strcmp(argv[1], "wide-model") == 0) {
        bytes = WideModel();
    } else if (std::strcmp(argv[1], "shared-links-model") == 0) {
        bytes = SharedLinksModel();
    } else if (std::strcmp(argv[1], "collision-team") == 0) {
        bytes = CollisionTeam(argv[2]);
    } else if (std::strcmp(argv[1], "empty-ini") == 0) {
        bytes = EmptyLinesIni(argv[2]);
    } else {
        std::fprintf(stderr, "costly_files: unknown kind %s\n", argv[1]);
        return 2;
    }
    if (bytes.empty()) {
        std::fprintf(stderr, "costly_files: nothing to write for %s\n", argv[2]);
        return 1;
    }
    WriteFileBytes(argv[2], bytes.data(), bytes.size());
    return 0;
}
