/*
 * Checks the reader that lists the resources of 32-bit and 64-bit Windows executables. `PeWriter`
 * builds a valid image together with the offsets of its parts; most tests then patch bytes at
 * those offsets and read the result from memory, while a few go through a file in a temporary
 * folder. Each read gives an `ok` flag and a list of entries, and a failed read must leave that
 * list empty. The larger images test limits: capped directories, directories and names shared many
 * times over, and a section table of full length.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "app/core/PeResources.h"
#include "tests/support/ParamName.h"
#include "tools/writers/PeWriter.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

using namespace writers;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Yields four entries when read. Strings are stored in blocks of 16, block = id / 16 + 1, so ids 1
// and 15 share block 1 and id 16 opens block 2. The named resource and type 16 make up the rest,
// and the second language adds no entry.
PeWriter SampleExe(bool is64) {
    PeWriter pe(is64);
    pe.AddStringTable({{1, u"one"}, {15, u"fifteen"}, {16, u"sixteen"}});
    pe.AddStringTable({{1, u"one (UK)"}}, 0x809);  // a second language of block 1
    pe.AddNamed(10, u"PLANDATA", Bytes("named bytes"));
    pe.Add(16, 1, Bytes("version"));
    return pe;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened first, since shifting an int by 24 could reach its sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// File offset of the language directory of the first type's first resource.
size_t FirstLanguageDirectory(const PeImageLayout& p) {
    // A directory is a 16-byte header followed by 8-byte entries, each an id and then a target, so
    // +20 is the first entry's target. Targets count from the start of the section, and their high
    // bit, masked off here, marks a subdirectory. Two such steps lead from the types through the
    // resources to the languages.
    const size_t root = p.resourceSection;
    const size_t names = root + (Le32(p.bytes, root + 20) & 0x7FFFFFFF);
    return root + (Le32(p.bytes, names + 20) & 0x7FFFFFFF);
}

}  // namespace

class PeResourcesWidth : public testing::TestWithParam<bool> {};

TEST_P(PeResourcesWidth, ReadsEveryResourceInDirectoryOrder) {
    TempDir dir;
    SampleExe(GetParam()).WriteTo(dir.File("TORVEX.EXE"));
    const PeResourceList list = ReadPeResources(dir.File("TORVEX.EXE"));
    ASSERT_TRUE(list.ok);
    ASSERT_EQ(list.entries.size(), 4u);

    // String table blocks 1 and 2; block 1 in its first language only.
    EXPECT_EQ(list.entries[0].type, 6);
    EXPECT_EQ(list.entries[0].id, 1);
    // A block always stores 16 strings, used or not: id 1 sits at index 1 and id 15 at index 15,
    // with empty strings between them.
    EXPECT_EQ(
        list.entries[0].data,
        StringTableBlock({u"", u"one", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, u"fifteen"}));
    EXPECT_EQ(list.entries[1].type, 6);
    EXPECT_EQ(list.entries[1].id, 2);

    EXPECT_EQ(list.entries[2].type, 10);
    // A named resource has id 0 and carries its name; one with a number has an empty name.
    EXPECT_EQ(list.entries[2].id, 0);
    EXPECT_EQ(list.entries[2].name, "PLANDATA");
    EXPECT_EQ(list.entries[2].data, Bytes("named bytes"));

    EXPECT_EQ(list.entries[3].type, 16);
    EXPECT_EQ(list.entries[3].id, 1);
    EXPECT_TRUE(list.entries[3].name.empty());
    EXPECT_EQ(list.entries[3].data, Bytes("version"));
}

INSTANTIATE_TEST_SUITE_P(Widths, PeResourcesWidth, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pe64" : "Pe32"; });

TEST(PeResources, UnknownMagicReadsWithThe32BitOffsets) {
    auto img = SampleExe(false).Build();
    // The optional header starts 24 bytes in, after the 4-byte signature and the 20-byte file
    // header, and opens with its magic. 0x107 is neither the 32-bit nor the 64-bit value.
    PutLe16(img.bytes, img.peHeader + 24, 0x107);
    const auto list = ReadPeResourcesFromBytes(img.bytes);
    ASSERT_TRUE(list.ok);
    EXPECT_EQ(list.entries.size(), 4u);
}

TEST(PeResources, DirectoryIsCappedAt4096Entries) {
    PeWriter pe;
    // Ids are added in rising order, so keeping the first 4096 makes 4096 the last id read.
    // Passing the cap drops the rest without failing the read.
    for (uint32_t id = 1; id <= 5000; ++id) pe.Add(10, id, {uint8_t(id)});
    const auto list = ReadPeResourcesFromBytes(pe.Build().bytes);
    ASSERT_TRUE(list.ok);
    ASSERT_EQ(list.entries.size(), 4096u);
    EXPECT_EQ(list.entries.back().id, 4096);
}

TEST(PeResources, MissingFileFails) {
    TempDir dir;
    const auto list = ReadPeResources(dir.File("TORVEX.EXE"));
    EXPECT_FALSE(list.ok);
    EXPECT_TRUE(list.entries.empty());
}

// One way to break an image. `damage` edits a freshly built image in place, and `what` names the
// case in the test's name and output.
struct DamagedPe {
    const char* what;
    std::function<void(PeImageLayout&)> damage;
};

// GoogleTest finds this by its name and argument type, and prints the case's words instead of the
// object's raw bytes.
void PrintTo(const DamagedPe& d, std::ostream* os) {
    *os << d.what;
}

class PeResourcesDamaged : public testing::TestWithParam<DamagedPe> {};

TEST_P(PeResourcesDamaged, FailsWithNoEntries) {
    // Every damage is applied to both widths, so a new case must use offsets that are right for
    // both layouts.
    for (bool is64 : {false, true}) {
        auto img = SampleExe(is64).Build();
        GetParam().damage(img);
        const auto list = ReadPeResourcesFromBytes(img.bytes);
        EXPECT_FALSE(list.ok) << (is64 ? "64-bit" : "32-bit");
        EXPECT_TRUE(list.entries.empty());
    }
}

// Offsets used by the cases: byte 60 holds the position of the PE header, so a cut at 62 leaves
// half of that field. In a section header, +12 is the virtual address and +20 the raw offset; in a
// data entry, +0 is the address and +4 the size. A directory keeps its count of numbered entries
// at +14.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeResourcesDamaged,
    testing::Values(
        DamagedPe{"empty", [](PeImageLayout& p) { p.bytes.clear(); }},
        DamagedPe{"cut before the header offset", [](PeImageLayout& p) { p.bytes.resize(62); }},
        DamagedPe{"cut inside the PE header", [](PeImageLayout& p) { p.bytes.resize(p.peHeader + 10); }},
        DamagedPe{"cut inside the optional header",
                  [](PeImageLayout& p) { p.bytes.resize(p.peHeader + 140); }},
        DamagedPe{"cut inside the section table",
                  [](PeImageLayout& p) { p.bytes.resize(p.sectionHeader + 12); }},
        DamagedPe{"cut inside the resources",
                  [](PeImageLayout& p) { p.bytes.resize(p.resourceSection + 20); }},
        DamagedPe{"no PE signature", [](PeImageLayout& p) { p.bytes[p.peHeader + 2] = 1; }},
        DamagedPe{"header offset past the end", [](PeImageLayout& p) { PutLe32(p.bytes, 60, 0xFFFFFFF0u); }},
        DamagedPe{"resource address in no section",
                  [](PeImageLayout& p) { PutLe32(p.bytes, p.sectionHeader + 12, 0x50000); }},
        DamagedPe{"data reaches past the end",
                  [](PeImageLayout& p) { PutLe32(p.bytes, p.dataEntries.back() + 4, 0xFFFFFFFFu); }},
        DamagedPe{"data address in no section",
                  [](PeImageLayout& p) { PutLe32(p.bytes, p.dataEntries.back(), 0x90000000u); }},
        DamagedPe{"subdirectory offset past the end",
                  [](PeImageLayout& p) { PutLe32(p.bytes, p.resourceSection + 16 + 4, 0xFFFFFF00u); }},
        DamagedPe{"language directory runs past the end",
                  [](PeImageLayout& p) { PutLe16(p.bytes, FirstLanguageDirectory(p) + 14, 4096); }},
        DamagedPe{"section raw offset past the end",
                  [](PeImageLayout& p) { PutLe32(p.bytes, p.sectionHeader + 20, 0x7FFFFFF0u); }}),
    testsupport::NameFrom<&DamagedPe::what>());

TEST(PeResources, HeaderMayStartWithAnything) {
    auto img = SampleExe(false).Build();
    // These bytes are normally "MZ"; the reader accepts others as long as the rest of the headers
    // holds.
    img.bytes[0] = 'X';
    img.bytes[1] = 'Y';
    EXPECT_TRUE(ReadPeResourcesFromBytes(img.bytes).ok);
}

TEST(PeResources, SharedSubdirectoriesAreNotWalkedOverAndOver) {
    // 256 types share one directory of 4096 names, which all share one
    // language directory of 4096 entries whose first is a subdirectory: a
    // 100 KB file that names a million resources, none of them readable.
    auto img = PeWriter().Build();
    // Three slots of 32,784 bytes each, enough for 4096 entries: types, names and languages. The
    // type directory fills only 256 entries of its slot.
    const size_t r = img.resourceSection, dir = 16 + 8 * 4096, names = dir, languages = 2 * dir;
    img.bytes.resize(r + 3 * dir);
    // Writes a directory of numbered entries that all lead to one target. The high bit makes that
    // target a subdirectory, never data.
    auto put = [&](size_t at, uint32_t entries, uint32_t target) {
        PutLe16(img.bytes, at + 14, uint16_t(entries));
        for (uint32_t i = 0; i < entries; ++i) {
            PutLe32(img.bytes, at + 16 + 8 * i, i + 1);
            PutLe32(img.bytes, at + 20 + 8 * i, 0x80000000u | uint32_t(target));
        }
    };
    put(r, 256, names);
    put(r + names, 4096, languages);
    // The language directory points at itself, so a walk that followed subdirectories without a
    // depth limit would not end.
    put(r + languages, 4096, languages);
    // The section's virtual size (+8) and raw size (+16) must grow with the bytes, or the new
    // directories would lie outside the section.
    PutLe32(img.bytes, img.sectionHeader + 8, uint32_t(3 * dir));
    PutLe32(img.bytes, img.sectionHeader + 16, uint32_t(3 * dir));

    const auto list = ReadPeResourcesFromBytes(img.bytes);
    // Entries without readable data are passed over here, and the read still succeeds.
    EXPECT_TRUE(list.ok);
    EXPECT_TRUE(list.entries.empty());
}

TEST(PeResources, SharedNamesCountTowardsTheFileSize) {
    // 15 types share one directory of 4096 resources that all carry the same
    // 65,535-character name: 4 GB of names from a file of 200 KB.
    auto img = PeWriter().Build();
    // After the two large directories come a language directory with a single entry (16 + 8 = 24
    // bytes), one data entry of 16 bytes, and the name: a 2-byte length and 65,535 two-byte
    // characters.
    const size_t r = img.resourceSection, dir = 16 + 8 * 4096, names = dir, languages = 2 * dir,
                 data = languages + 24, name = data + 16;
    img.bytes.resize(r + name + 2 + 2 * 65535);
    PutLe16(img.bytes, r + 14, 15);
    for (uint32_t i = 0; i < 15; ++i) {
        PutLe32(img.bytes, r + 16 + 8 * i, i + 1);
        PutLe32(img.bytes, r + 20 + 8 * i, 0x80000000u | uint32_t(names));
    }
    // Named entries are counted at +12, not +14, and the high bit in an entry's first field marks
    // it as the offset of a name. Read in full, this would be 15 * 4096 * 65,535, about 4.03
    // billion characters.
    PutLe16(img.bytes, r + names + 12, 4096);
    for (uint32_t i = 0; i < 4096; ++i) {
        PutLe32(img.bytes, r + names + 16 + 8 * i, 0x80000000u | uint32_t(name));
        PutLe32(img.bytes, r + names + 20 + 8 * i, 0x80000000u | uint32_t(languages));
    }
    PutLe16(img.bytes, r + languages + 14, 1);
    // No high bit, so this target is a data entry.
    PutLe32(img.bytes, r + languages + 20, uint32_t(data));
    // A data entry holds a virtual address, so the section's 0x1000 is added to the offset. Its
    // size stays 0.
    PutLe32(img.bytes, r + data, 0x1000 + uint32_t(data));  // an empty resource
    PutLe16(img.bytes, r + name, 65535);
    std::fill(img.bytes.begin() + long(r + name + 2), img.bytes.end(), 'n');
    PutLe32(img.bytes, img.sectionHeader + 8, uint32_t(img.bytes.size() - r));
    PutLe32(img.bytes, img.sectionHeader + 16, uint32_t(img.bytes.size() - r));

    const auto list = ReadPeResourcesFromBytes(img.bytes);
    // Too much name text fails the whole read, and entries gathered before that point are not
    // returned.
    EXPECT_FALSE(list.ok);
    EXPECT_TRUE(list.entries.empty());
}

namespace {

// Counts the calling thread's CPU time alone, so a busy machine or other threads do not lengthen
// the measurement.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

// Where sections overlap, the first in the table holds an address.
TEST(PeResources, TheFirstSectionThatHoldsAnAddressIsRead) {
    const auto img = SampleExe(false).Build();
    const uint32_t rva = img.bytes[img.sectionHeader + 12] | img.bytes[img.sectionHeader + 13] << 8 |
                         img.bytes[img.sectionHeader + 14] << 16 |
                         uint32_t(img.bytes[img.sectionHeader + 15]) << 24;
    // Sections over the resources' first bytes whose raw bytes are the file's header.
    const auto behind = ReadPeResourcesFromBytes(WithMoreSections(img, 0, 4, rva));
    ASSERT_TRUE(behind.ok);
    EXPECT_EQ(behind.entries.size(), 4u);
    EXPECT_TRUE(ReadPeResourcesFromBytes(WithMoreSections(img, 4, 0, rva)).entries.empty());
    // Sections elsewhere change nothing.
    EXPECT_EQ(ReadPeResourcesFromBytes(WithMoreSections(img, 3, 3, 0x40000000u)).entries.size(), 4u);
}

// 65,535 sections and 65,536 resources in 2.6 MB: a walk over the section
// table for each resource took seconds.
TEST(PeResources, ManySectionsCostNoMoreThanTheirTable) {
    PeWriter pe;
    for (uint32_t type = 1; type <= 16; ++type) {
        // 4096 ids is exactly the directory cap, so none is dropped and 16 * 4096 = 65,536 entries
        // must come back.
        for (uint32_t id = 1; id <= 4096; ++id) pe.Add(type + 100, id, {});
    }
    const auto img = pe.Build();
    // 65,534 added sections and the image's own make 65,535, the most a 16-bit section count can
    // hold.
    const std::vector<uint8_t> bytes = WithMoreSections(img, 65534, 0, 0x40000000u);
    // The clock starts after the image is built, so only the read is measured.
    const double start = ThreadCpuSeconds();
    const auto list = ReadPeResourcesFromBytes(bytes);
    const double spent = ThreadCpuSeconds() - start;
    ASSERT_TRUE(list.ok);
    EXPECT_EQ(list.entries.size(), 65536u);
    // The walk of every section for each resource took 7.9 s; the table, well
    // under a second, and about two with the sanitizers' checks.
    EXPECT_LT(spent, 5.0);
}
