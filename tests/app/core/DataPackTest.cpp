/*
 * Builds zip images with ZipWriter, opens them through DataPack from disk or from memory, and
 * checks what the index then holds and what Extract gives back. The index is the global
 * g_DataPackIndex, so a test opens its own image before it extracts or looks at entries. Damage to
 * the directory must make the open fail, while damage to one entry leaves the open successful and
 * shows only as an empty result from Extract. Two parameterized suites cover these two kinds by
 * editing the image at offsets recorded while it was built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/core/DataPack.h"
#include "base/LoadBudget.h"
#include "tests/support/ParamName.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

using namespace writers;

namespace {

// The iterator pair copies by length, so zero bytes inside the string survive, and a char such as
// '\xff' becomes the byte 255.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string Text(const std::vector<uint8_t>& v) {
    return {v.begin(), v.end()};
}

// The same n gives the same text each time, so a test can call it again for the expected value
// instead of keeping a copy. The line numbers start over after 96, which makes the text pack well.
std::string Repetitive(size_t n) {
    std::string s;
    for (size_t i = 0; s.size() < n; ++i) s += "line " + std::to_string(i % 97) + " of the pack\n";
    // The loop stops at the first length of n or more, so up to one line too much is cut off here.
    s.resize(n);
    return s;
}

}  // namespace

TEST(DataPack, ReadsStoredAndDeflatedEntriesByExactName) {
    TempDir dir;
    const std::string big = Repetitive(200000);
    ZipWriter zip;
    zip.AddStored("fonts/PixelOperator.ttf", "font bytes");
    zip.AddDeflated("plans/Human.diff", big);
    zip.AddDeflated("prompts/a.png", std::string("x"));
    zip.AddStored("empty", std::string());
    zip.WriteTo(dir.File("Yrra_data.pak"));

    ASSERT_TRUE(DataPack::Open(dir.File("Yrra_data.pak")));
    EXPECT_EQ(g_DataPackIndex.size(), 4u);
    EXPECT_EQ(Text(DataPack::Extract("fonts/PixelOperator.ttf")), "font bytes");
    // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 200000 bytes.
    EXPECT_TRUE(Text(DataPack::Extract("plans/Human.diff")) == big);
    // Under 50000 bytes for a text of 200000: the entry was really packed, and the index records
    // the packed size, not the inflated one.
    EXPECT_LT(g_DataPackIndex.at("plans/Human.diff").compressedSize, big.size() / 4);
    EXPECT_EQ(Text(DataPack::Extract("prompts/a.png")), "x");
    // A failed extraction is empty as well, so it is the count of 4 above that shows this entry
    // was indexed.
    EXPECT_TRUE(DataPack::Extract("empty").empty());
    // Names are exact byte strings.
    EXPECT_TRUE(DataPack::Extract("Fonts/PixelOperator.ttf").empty());
    EXPECT_TRUE(DataPack::Extract("fonts/pixeloperator.ttf").empty());
    EXPECT_TRUE(DataPack::Extract("fonts\\PixelOperator.ttf").empty());
    EXPECT_TRUE(DataPack::Extract("missing").empty());
}

TEST(DataPack, MissingFileFails) {
    TempDir dir;
    EXPECT_FALSE(DataPack::Open(dir.File("Yrra_data.pak")));
    // The index outlives a test, so entries of an earlier pack in the same process would show here
    // if a failed open left them in place.
    EXPECT_TRUE(g_DataPackIndex.empty());
}

TEST(DataPack, PackThatIsThereButUnusableSaysWhy) {
    TempDir dir;
    const std::string pak = dir.File("Yrra_data.pak");
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture and get the path as
        // their argument.
        void (*make)(const std::string& path);
        const char* error;  // empty: the caller's text for a missing pack
    } cases[] = {
        {"missing", [](const std::string&) {}, ""},
        {"folder", [](const std::string& p) { std::filesystem::create_directories(p); },
         "Torvane Yrra cannot read its data pack: Yrra_data.pak is a folder, not a file."},
        {"damaged", [](const std::string& p) { WriteFileText(p, "PK not a zip"); },
         "Torvane Yrra cannot read its data pack: Yrra_data.pak is damaged."},
        {"too large",
         [](const std::string& p) {
             // The comma expression first writes an empty file, then yields its path to
             // resize_file, which grows it to one byte over the limit.
             std::filesystem::resize_file((WriteFileText(p, ""), p), kMaxDataPackBytes + 1);
         },
         "Torvane Yrra cannot read its data pack: Yrra_data.pak is larger than 64 MiB, more than such a file "
         "can hold."},
    };
    for (const auto& c : cases) {
        // Each case reuses the path, and the folder case leaves a directory where the next one
        // writes a file; remove_all clears either and accepts a path that is not there.
        std::filesystem::remove_all(pak);
        c.make(pak);
        std::string error;
        EXPECT_FALSE(DataPack::Open(pak, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(g_DataPackIndex.empty());
    }
}

TEST(DataPack, EndRecordIsFoundBehindTheLongestComment) {
    ZipWriter zip;
    zip.AddStored("a", "alpha");
    // The comment length is a 16-bit field, so 65535 is its maximum. With the 22 bytes of the end
    // record, the record starts 65557 bytes before the end of the image.
    zip.SetComment(std::string(65535, 'c'));
    auto img = zip.Build();
    ASSERT_TRUE(DataPack::OpenBytes(img.bytes));
    EXPECT_EQ(Text(DataPack::Extract("a")), "alpha");

    // One byte more and the record lies beyond the search window.
    img.bytes.push_back('c');
    EXPECT_FALSE(DataPack::OpenBytes(img.bytes));
}

TEST(DataPack, ZeroEntriesOpenEmpty) {
    ZipWriter zip;
    // An archive without entries is valid, so an empty index does not by itself mean that the open
    // failed.
    ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    EXPECT_TRUE(g_DataPackIndex.empty());
    EXPECT_TRUE(DataPack::Extract("a").empty());
}

// The two entries use different methods, so the second header must supply method, sizes and offset
// together, not just replace the name.
TEST(DataPack, LaterHeaderOfTheSameNameWins) {
    ZipWriter zip;
    zip.AddStored("dup", "first");
    zip.AddDeflated("dup", std::string("second"));
    ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    EXPECT_EQ(g_DataPackIndex.size(), 1u);
    EXPECT_EQ(Text(DataPack::Extract("dup")), "second");
}

struct DamagedDirectory {
    const char* what;
    std::function<void(ZipImage&)> damage;
};

// GoogleTest finds this overload through the parameter's namespace and prints the label instead of
// the raw bytes of the struct.
void PrintTo(const DamagedDirectory& d, std::ostream* os) {
    *os << d.what;
}

class DataPackDamagedDirectory : public testing::TestWithParam<DamagedDirectory> {};

// Two entries are written so that a case can spoil the second header while the first stays
// readable: one good header must not be enough for the open to succeed.
TEST_P(DataPackDamagedDirectory, OpenFails) {
    ZipWriter zip;
    zip.AddStored("a", "alpha");
    zip.AddStored("b", "beta");
    auto img = zip.Build();
    GetParam().damage(img);
    EXPECT_FALSE(DataPack::OpenBytes(img.bytes));
}

// An end record is 22 bytes, so 21 is one too few. Its field at +10 is the entry count, raised to
// 3 with two headers present, and +16 is the directory offset: 0xFFFFFFF0 plus 16 or more would
// wrap to a small number in 32 bits. In a central header, +28 is the name length.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataPackDamagedDirectory,
    testing::Values(DamagedDirectory{"shorter than an end record", [](ZipImage& z) { z.bytes.resize(21); }},
                    DamagedDirectory{"no end record", [](ZipImage& z) { z.bytes[z.endRecord] = 'X'; }},
                    DamagedDirectory{"more entries than headers",
                                     [](ZipImage& z) { PutLe16(z.bytes, z.endRecord + 10, 3); }},
                    DamagedDirectory{"directory offset past the end",
                                     [](ZipImage& z) { PutLe32(z.bytes, z.endRecord + 16, 0xFFFFFFF0u); }},
                    DamagedDirectory{"bad header signature",
                                     [](ZipImage& z) { z.bytes[z.centralOffsets[1]] = 'Y'; }},
                    DamagedDirectory{"name runs past the end",
                                     [](ZipImage& z) { PutLe16(z.bytes, z.centralOffsets[1] + 28, 0xFFFF); }},
                    DamagedDirectory{"truncated central directory",
                                     [](ZipImage& z) {
                                         // Keep the end record but cut the last header in half.
                                         std::vector<uint8_t> end(z.bytes.begin() + z.endRecord,
                                                                  z.bytes.end());
                                         // The end record was copied first because this resize
                                         // drops it. A central header has 46 fixed bytes, so 20
                                         // leave it incomplete, while the end record put back
                                         // behind it still announces both entries.
                                         z.bytes.resize(z.centralOffsets[1] + 20);
                                         z.bytes.insert(z.bytes.end(), end.begin(), end.end());
                                     }}),
    testsupport::NameFrom<&DamagedDirectory::what>());

// The fault lies either in the entry as written, with damage left empty, or in an edit of the
// finished image.
struct DamagedEntry {
    const char* what;
    ZipEntry entry;
    std::function<void(ZipImage&)> damage;
};

void PrintTo(const DamagedEntry& d, std::ostream* os) {
    *os << d.what;
}

class DataPackDamagedEntry : public testing::TestWithParam<DamagedEntry> {};

// The damaged entry is added first, so its offsets have index 0. The good entry behind it must
// still extract, which shows that the fault stays confined to its own entry.
TEST_P(DataPackDamagedEntry, ExtractsEmpty) {
    ZipWriter zip;
    zip.AddRaw(GetParam().entry);
    zip.AddStored("ok", "fine");
    auto img = zip.Build();
    // Calling an empty std::function throws, hence the test. The edit has to come before
    // OpenBytes, which reads the image.
    if (GetParam().damage) GetParam().damage(img);
    ASSERT_TRUE(DataPack::OpenBytes(img.bytes));
    EXPECT_TRUE(DataPack::Extract(GetParam().entry.name).empty());
    EXPECT_EQ(Text(DataPack::Extract("ok")), "fine");
}

// The size is what the entry records as its unpacked length, independent of the data, so a case
// can state a wrong one.
ZipEntry Entry(uint16_t method, std::vector<uint8_t> data, uint32_t size) {
    return ZipEntry{"e", method, std::move(data), size, {}, {}};
}

std::vector<uint8_t> Deflated(const std::string& s) {
    return DeflateRaw(Bytes(s));
}

// Method 0 is stored and 8 is deflate. The sizes 4999 and 5001 bracket a true 5000. Recording
// 2000000 for 1000 packed bytes asks for 2000 to 1, beyond the roughly 1032 to 1 that deflate can
// reach. The string literal passes its length of 8 because the zero byte inside would otherwise
// end it early.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataPackDamagedEntry,
    testing::Values(
        DamagedEntry{"method 12", Entry(12, Bytes("abcd"), 4), {}},
        DamagedEntry{"method 14", Entry(14, Bytes("abcd"), 4), {}},
        DamagedEntry{"stored sizes differ", Entry(0, Bytes("abcd"), 5), {}},
        DamagedEntry{"deflate stream ends early",
                     Entry(
                         8,
                         [] {
                             auto d = Deflated(Repetitive(5000));
                             d.resize(d.size() / 2);
                             return d;
                         }(),
                         5000),
                     {}},
        DamagedEntry{"stored deflate block cut short",
                     Entry(8,
                           Bytes(std::string("\x01\x05\x00\xfa\xff"
                                             "hel",
                                             8)),
                           5),
                     {}},
        DamagedEntry{"deflate stream without its last byte",
                     Entry(
                         8,
                         [] {
                             // The one recorded byte may already be produced before the input runs
                             // out, so a matching size is not enough: the stream must also reach
                             // its end.
                             auto d = Deflated("x");
                             d.pop_back();
                             return d;
                         }(),
                         1),
                     {}},
        DamagedEntry{"deflate produces more than recorded", Entry(8, Deflated(Repetitive(5000)), 4999), {}},
        DamagedEntry{"deflate produces less than recorded", Entry(8, Deflated(Repetitive(5000)), 5001), {}},
        DamagedEntry{"deflate ratio too high", Entry(8, std::vector<uint8_t>(1000, 0), 2000000), {}},
        DamagedEntry{"deflate garbage", Entry(8, Bytes("\xff\xff\xff\xff\xff\xff"), 6), {}},
        DamagedEntry{"entry past the end", Entry(0, Bytes("abcd"), 4),
                     [](ZipImage& z) {
                         // Packed and unpacked size get the same value, so the entry is not
                         // refused for differing stored sizes but for reaching past the image.
                         PutLe32(z.bytes, z.centralOffsets[0] + 20, 0x7FFFFFFF);
                         PutLe32(z.bytes, z.centralOffsets[0] + 24, 0x7FFFFFFF);
                     }},
        DamagedEntry{"local header past the end", Entry(0, Bytes("abcd"), 4),
                     [](ZipImage& z) { PutLe32(z.bytes, z.centralOffsets[0] + 42, 0xFFFFFFFFu); }},
        DamagedEntry{"bad local signature", Entry(0, Bytes("abcd"), 4),
                     [](ZipImage& z) { z.bytes[z.localOffsets[0]] = 'Q'; }},
        DamagedEntry{"local extra field runs past the end", Entry(0, Bytes("abcd"), 4),
                     [](ZipImage& z) { PutLe16(z.bytes, z.localOffsets[0] + 28, 0xFFFF); }}),
    testsupport::NameFrom<&DamagedEntry::what>());

TEST(DataPack, SizesComeFromTheCentralDirectory) {
    // Entries written with a trailing data descriptor carry zero sizes in
    // their local header.
    ZipWriter zip;
    zip.AddDeflated("d", Repetitive(3000));
    auto img = zip.Build();
    // Offsets 18 and 22 of a local header are the packed and unpacked sizes. With both zeroed, the
    // full 3000 bytes can only come from the central directory's values.
    PutLe32(img.bytes, img.localOffsets[0] + 18, 0);
    PutLe32(img.bytes, img.localOffsets[0] + 22, 0);
    ASSERT_TRUE(DataPack::OpenBytes(img.bytes));
    EXPECT_TRUE(Text(DataPack::Extract("d")) == Repetitive(3000));
}

// What an entry is for bounds what it may inflate to, and the bytes it
// inflates to are charged to the load that asks for it.
TEST(DataPack, AnEntryIsBoundedByWhatItIsForAndChargedToItsLoad) {
    const std::string big = Repetitive(200000);
    ZipWriter zip;
    zip.AddDeflated("plans/Human.diff", big);
    ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    // One byte under the entry's size gives nothing at all, not a shortened text; a limit equal to
    // the size is enough.
    EXPECT_TRUE(DataPack::Extract("plans/Human.diff", big.size() - 1).empty());
    EXPECT_TRUE(Text(DataPack::Extract("plans/Human.diff", big.size())) == big);
    {
        ScopedLoadBudget budget(0);
        EXPECT_TRUE(Text(DataPack::Extract("plans/Human.diff", big.size())) == big);
        EXPECT_GE(budget.Charged(), big.size());
        // At least 200000 bytes are charged already, so adding kLoadBaseMemory - 100000 brings the
        // sum to kLoadBaseMemory + 100000 or more. The same Extract that succeeded above then
        // returns empty, and the budget reports why.
        budget.Charge(kLoadBaseMemory - big.size() / 2);
        EXPECT_TRUE(DataPack::Extract("plans/Human.diff", big.size()).empty());
        EXPECT_EQ(budget.End(), LoadEnd::kOverMemory);
    }
}
