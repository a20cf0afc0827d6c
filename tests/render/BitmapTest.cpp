#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "app/core/GameSingletons.h"
#include "render/Bitmap.h"
#include "tests/render/RenderFixture.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/PaletteWriter.h"
#include "tools/writers/PictureSeedVariants.h"
#include "tools/writers/SampleGraphics.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define YRRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define YRRA_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

#ifdef YRRA_ADDRESS_SANITIZER
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

using writers::BmpLayout;

constexpr int kW = 7;  // odd, so that every bit depth pads its rows
constexpr int kH = 5;

std::vector<uint32_t> Colours(size_t n) {
    std::vector<uint32_t> c(n);
    for (size_t i = 0; i < n; ++i)
        c[i] = uint32_t(i * 16 + 3) << 16 | uint32_t(200 - i * 7) << 8 | uint32_t(i * 5 + 1);
    return c;
}

// Colour indices (rows top-down) that fit the given bit depth.
std::vector<uint8_t> Indices(int bits) {
    std::vector<uint8_t> v(kW * kH);
    for (int i = 0; i < kW * kH; ++i)
        v[size_t(i)] = static_cast<uint8_t>((i * 5 + i / kW) % (1 << std::min(bits, 4)));
    return v;
}

std::vector<uint32_t> Expected(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& colours) {
    std::vector<uint32_t> out;
    for (uint8_t i : indices) out.push_back(colours[i]);
    return out;
}

std::unique_ptr<DIBitmap> Decode(const std::vector<uint8_t>& file) {
    auto bitmap = ReadBitmapBytes(file);
    return bitmap ? ConvertToDIBitmap(*bitmap) : nullptr;
}

BmpLayout Indexed(int bits, bool topDown) {
    BmpLayout s{kW, topDown ? -kH : kH, uint16_t(bits), 0, Colours(size_t(1) << bits), {}};
    auto idx = Indices(bits);
    s.pixels = writers::StoreRows(std::vector<uint32_t>(idx.begin(), idx.end()), kW, kH, bits, topDown);
    return s;
}

BmpLayout TrueColour(int bits, bool topDown) {
    auto picture = Expected(Indices(8), Colours(256));
    return BmpLayout{
        kW, topDown ? -kH : kH, uint16_t(bits), 0, {}, writers::StoreRows(picture, kW, kH, bits, topDown)};
}

struct VariantCase {
    const char* name;
    std::vector<uint8_t> (*file)();
    int bits;  // the picture's depth: which indices and colours it holds
};

const VariantCase kVariants[] = {
    {"8 bit", [] { return writers::WriteBmp(Indexed(8, false)); }, 8},
    {"8 bit top-down", [] { return writers::WriteBmp(Indexed(8, true)); }, 8},
    {"8 bit bare",
     [] {
         auto s = Indexed(8, false);
         s.fileHeader = false;
         return writers::WriteBmp(s);
     },
     8},
    {"8 bit core header",
     [] {
         auto s = Indexed(8, false);
         s.coreHeader = true;
         return writers::WriteBmp(s);
     },
     8},
    {"8 bit, sizes left 0",
     [] {
         auto s = Indexed(8, false);
         s.writeSizeImage = false;
         s.writeClrUsed = false;
         return writers::WriteBmp(s);
     },
     8},
    {"8 bit, gap before the pixels",
     [] {
         auto s = Indexed(8, false);
         s.gapBeforePixels = 6;
         return writers::WriteBmp(s);
     },
     8},
    {"4 bit", [] { return writers::WriteBmp(Indexed(4, false)); }, 4},
    {"1 bit", [] { return writers::WriteBmp(Indexed(1, false)); }, 1},
    {"24 bit", [] { return writers::WriteBmp(TrueColour(24, false)); }, 24},
    {"24 bit top-down", [] { return writers::WriteBmp(TrueColour(24, true)); }, 24},
    {"32 bit", [] { return writers::WriteBmp(TrueColour(32, false)); }, 32},
    {"RLE8",
     [] {
         BmpLayout s{kW, kH, 8, 1, Colours(256), writers::EncodeRle8(Indices(8), kW, kH)};
         return writers::WriteBmp(s);
     },
     8},
    {"RLE4",
     [] {
         BmpLayout s{kW, kH, 4, 2, Colours(16), writers::EncodeRle4(Indices(4), kW, kH)};
         return writers::WriteBmp(s);
     },
     4},
    {"packed 8 bit",
     [] {
         auto s = Indexed(8, false);
         s.fileHeader = false;
         return writers::PackQzt1(writers::WriteBmp(s));
     },
     8},
    {"packed RLE8",
     [] {
         BmpLayout s{kW, kH, 8, 1, Colours(256), writers::EncodeRle8(Indices(8), kW, kH)};
         s.fileHeader = false;
         return writers::PackQzt1(writers::WriteBmp(s));
     },
     8},
};

class BitmapVariantTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(BitmapVariantTest, DecodesToThePicture) {
    const auto& c = GetParam();
    auto picture = Decode(c.file());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, kW);
    EXPECT_EQ(picture->height, kH);
    const auto expected = c.bits >= 24 ? Expected(Indices(8), Colours(256))
                                       : Expected(Indices(c.bits), Colours(size_t(1) << c.bits));
    EXPECT_EQ(picture->pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(Variants, BitmapVariantTest, ::testing::ValuesIn(kVariants), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(uint8_t(*p)) ? *p : '_';
    return n;
});

// A hand-made RLE8 stream of a 6 x 3 bitmap, rows stored bottom-up.
TEST(RunLengthTest, EndOfLineDeltaAndLiteralRuns) {
    const std::vector<uint8_t> rle = {2, 5, 0, 0,              // row 0: two 5s, then the line ends early
                                      0, 2, 2, 0, 1, 7, 0, 0,  // row 1: skip two pixels, one 7
                                      0, 3, 1, 2, 3, 0,        // row 2: three literal pixels, padded
                                      9, 4,                    // a run past the row's end: dropped
                                      0, 1};
    BmpLayout s{6, 3, 8, 1, Colours(8), rle};
    auto bitmap = ReadBitmapBytes(writers::WriteBmp(s));
    ASSERT_NE(bitmap, nullptr);
    const BitmapInfoHeader h = GetBitmapHeader(*bitmap);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biSizeImage, 24u);
    ASSERT_EQ(GetBitmapPixelBytes(*bitmap), 24u);
    const uint8_t* p = GetBitmapPixels(*bitmap);
    const std::vector<uint8_t> rows(p, p + 24);
    EXPECT_EQ(rows, (std::vector<uint8_t>{5, 5, 0, 0, 0, 0, 0, 0,  //
                                          0, 0, 7, 0, 0, 0, 0, 0,  //
                                          1, 2, 3, 4, 4, 4, 0, 0}));
}

TEST(RunLengthTest, Rle4LiteralsAndRunsAlternateNibbles) {
    const std::vector<uint8_t> rle = {3, 0x12, 0, 0, 0, 5, 0xAB, 0xCD, 0xE0, 0, 0, 1};
    BmpLayout s{5, 2, 4, 2, Colours(16), rle};
    auto bitmap = ReadBitmapBytes(writers::WriteBmp(s));
    ASSERT_NE(bitmap, nullptr);
    const uint8_t* p = GetBitmapPixels(*bitmap);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 16),
              (std::vector<uint8_t>{1, 2, 1, 0, 0, 0, 0, 0, 0xA, 0xB, 0xC, 0xD, 0xE, 0, 0, 0}));
}

// Runs of 255 pixels all on the first row of a 1 x 1 picture: a 64 MB file
// of them held the reader for 5 seconds. Data longer than twice the worst
// legitimate encoding of the picture (every pixel a run of its own, every
// row ended) is refused; within it, runs past the row's end are dropped.
TEST(RunLengthTest, DataFarLongerThanThePictureCouldNeedIsRefused) {
    for (const bool rle4 : {false, true}) {
        SCOPED_TRACE(rle4 ? "RLE4" : "RLE8");
        auto bitmap = ReadBitmapBytes(writers::RleRunsOnFirstRow(rle4, 3));
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(GetBitmapPixelBytes(*bitmap), 4u);
        EXPECT_EQ(GetBitmapPixels(*bitmap)[0], rle4 ? 0 : 1);
        EXPECT_EQ(ReadBitmapBytes(writers::RleRunsOnFirstRow(rle4, 100000)), nullptr);
        // The same inside a packed bitmap.
        std::vector<uint8_t> packed = writers::RleRunsOnFirstRow(rle4, 100000);
        packed.erase(packed.begin(), packed.begin() + 14);
        EXPECT_EQ(ReadBitmapBytes(writers::PackQzt1(packed)), nullptr);
    }
}

std::vector<uint8_t> WithU32(std::vector<uint8_t> file, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
    return file;
}

TEST(BitmapReadTest, DamagedFilesGiveNothing) {
    const auto good = writers::WriteBmp(Indexed(8, false));
    auto cut = good;
    cut.resize(good.size() - 3);
    auto topDownNoSize = Indexed(8, true);
    topDownNoSize.writeSizeImage = false;
    BmpLayout hugeRle{100000, 100000, 8, 1, Colours(2), {0, 1}};
    BmpLayout negativeRle{4, -2, 8, 1, Colours(2), {0, 1}};
    BmpLayout overflowing{INT32_MAX, INT32_MAX, 32, 0, {}, {}};  // rows of 2^33 bytes: 2^64 in all
    overflowing.writeSizeImage = false;
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"only BM", {'B', 'M'}},
        {"pixels cut off", cut},
        {"top-down, size 0", writers::WriteBmp(topDownNoSize)},
        {"colour count past the file", WithU32(good, 14 + 32, 0x40000000)},
        {"pixel offset past the file", WithU32(good, 10, 0x7FFFFFF0)},
        {"size image negative", WithU32(good, 14 + 20, 0x80000000)},
        {"size image past the file", WithU32(good, 14 + 20, 1u << 20)},
        {"width x height far too big", WithU32(WithU32(good, 14 + 4, 0x10000), 14 + 20, 0)},
        {"RLE of 10^10 pixels", writers::WriteBmp(hugeRle)},
        {"RLE top-down", writers::WriteBmp(negativeRle)},
        {"size 0, rows overflowing", writers::WriteBmp(overflowing)},
        {"packed, length negative", {'Q', 'Z', 'T', '1', 0, 0, 0, 0x80, 0, 0}},
        {"packed, nothing after the length", {'Q', 'Z', 'T', '1', 4, 0, 0, 0}},
        {"packed, ends early", {'Q', 'Z', 'T', '1', 4, 0, 0, 0, 0, 0, 'a', 'b', 0x0F, 0x00, 0xFF}},
    };
    for (const auto& [what, file] : cases) EXPECT_EQ(ReadBitmapBytes(file), nullptr) << what;
}

// An 11-byte packed bitmap declaring 32 MiB: its stream could never yield
// that much, and it is refused before the block is allocated. The reader runs
// in a child whose address space has room for 16 MiB more than it holds; the
// sanitizers reserve far more than they hold, which makes such a limit
// meaningless under them.
TEST(BitmapReadTest, APackedBitmapIsRefusedBeforeItsBlockIsAllocated) {
    if (kAddressSanitizer) GTEST_SKIP() << "an address space limit means nothing under the sanitizers";
    const std::vector<uint8_t> file = {'Q', 'Z', 'T', '1', 0, 0, 0, 2, 0xFF, 0xFF, 0x0F};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        uint64_t heldKb = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) heldKb = std::stoull(line.substr(7));
        const rlimit limit{(heldKb + (16u << 10)) << 10, RLIM_INFINITY};
        if (heldKb == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
        try {
            _exit(ReadBitmapBytes(file) == nullptr ? 0 : 2);
        } catch (...) {
            _exit(3);  // the allocation failed
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the block was allocated";
}

TEST(BitmapReadTest, ConversionRefusesWhatItCannotShow) {
    auto sixteen = writers::WriteBmp(TrueColour(24, false));
    sixteen[14 + 14] = 16;  // biBitCount
    auto bitmap = ReadBitmapBytes(sixteen);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(ConvertToDIBitmap(*bitmap), nullptr);
    // Rows that the header promises but the block does not hold.
    auto shortRows = ReadBitmapBytes(writers::WriteBmp(Indexed(8, false)));
    ASSERT_NE(shortRows, nullptr);
    BitmapInfoHeader h = GetBitmapHeader(*shortRows);
    h.biHeight = 50;
    SetBitmapHeader(*shortRows, h);
    EXPECT_EQ(ConvertToDIBitmap(*shortRows), nullptr);
}

// LZ groups written by hand: the flag word, then 16 tokens.
TEST(PackedLzTest, HandWrittenStreams) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        size_t capacity;
        int result;
        std::vector<uint8_t> out;
    } cases[] = {
        {"distance 1, length 10",
         {0x06, 0x00, 'x', 0x17, 0x00, 0x0F, 0x00, 0xFF},
         11,
         11,
         std::vector<uint8_t>(11, 'x')},
        {"long copy and a no-op",
         {0x1C, 0x00, 'a', 'b', 0x2F, 0x00, 0x00, 0x0F, 0x00, 0xFE, 0x0F, 0x00, 0xEE},
         20,
         20,
         {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b',
          'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}},
        {"source before the start", {0x02, 0x00, 'x', 0x23, 0x00}, 10, -1, {}},
        {"copy past the end", {0x02, 0x00, 'x', 0x17, 0x00}, 5, -1, {}},
        {"literal with the output full", {0x00, 0x00, 'a', 'b'}, 1, -1, {}},
        {"no end token", {0x00, 0x00, 'a', 'b'}, 10, -1, {}},
        {"flag word cut", {0x00}, 10, -1, {}},
        {"reference cut", {0x01, 0x00, 0x17}, 10, -1, {}},
        {"long length byte missing", {0x02, 0x00, 'a', 0x1F, 0x00}, 10, -1, {}},
        {"empty", {}, 10, -1, {}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.capacity, 0);
        EXPECT_EQ(PackedBitmapLz(c.stream, out), c.result) << c.what;
        if (c.result >= 0) {
            EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.result), c.out) << c.what;
        }
    }
}

TEST(PackedLzTest, EncoderRoundTrips) {
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> inputs = {{}, {42}, std::vector<uint8_t>(5000, 9)};
    std::vector<uint8_t> noisy(20000), repetitive(70000);
    for (auto& b : noisy) b = static_cast<uint8_t>(random());
    for (size_t i = 0; i < repetitive.size(); ++i)
        repetitive[i] = static_cast<uint8_t>((i / 37) % 5 + (i % 3 == 0));
    inputs.push_back(noisy);
    inputs.push_back(repetitive);
    for (const auto& in : inputs) {
        const auto stream = writers::EncodeQztLz(in);
        std::vector<uint8_t> out(in.size(), 0);
        EXPECT_EQ(PackedBitmapLz(stream, out), static_cast<int>(in.size())) << in.size();
        EXPECT_EQ(out, in) << in.size();
    }
}

class FrontEndBitmapTest : public RenderTest {};

TEST_F(FrontEndBitmapTest, LoadPrefersTheBmpAndFallsBackToJpeg) {
    const auto bmp = writers::WriteBmp(Indexed(4, false));
    writers::WriteFileBytes(dataDir / "assets8" / "both.bmp", bmp.data(), bmp.size());
    // A JPEG of the same name that is not even valid: it must not be read.
    writers::WriteFileText(dataDir / "assets8" / "both.jpg", "not a jpeg");
    int paletted = 0;
    DIBitmap* picture = LoadBitmap("both", &paletted);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(paletted, 1);
    EXPECT_EQ(picture->pixels, Expected(Indices(4), Colours(16)));
    FreeBitmap(picture);

    writers::WriteFileText(dataDir / "assets8" / "bad.jpg", "not a jpeg");
    EXPECT_EQ(LoadBitmap("bad"), nullptr);
    EXPECT_EQ(LoadBitmap("missing"), nullptr);

    auto sixteen = writers::WriteBmp(TrueColour(24, false));
    sixteen[14 + 14] = 16;
    writers::WriteFileBytes(dataDir / "assets8" / "deep.bmp", sixteen.data(), sixteen.size());
    EXPECT_EQ(LoadBitmap("deep"), nullptr);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "Problem Creating DIBitmap deep, check palette!");
    EXPECT_TRUE(BitmapRegistry.empty());
}

PictureDecode DecodeOf(DIBitmap* picture) {
    PictureDecode state = PollPicture(picture);
    for (int step = 0; state == PictureDecode::kDecoding && step < 20000; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = PollPicture(picture);
    }
    return state;
}

// A JPEG too large to decode within a frame is refused where a picture must be
// there at once, and decoded by the worker where it may come later. One freed
// before its decode ended is dropped; one the checks refuse is refused at once.
TEST_F(FrontEndBitmapTest, AJpegTooLargeForAFrameIsDecodedByTheWorkerOnly) {
    // Green above, black below.
    constexpr int kWidth = 2048, kHeight = 1024;
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3, 0);
    for (size_t i = 1; i < rgb.size() / 2; i += 3) rgb[i] = 200;
    const std::vector<uint8_t> wide = writers::EncodeJpegRgb(rgb, kWidth, kHeight, 90);
    writers::WriteFileBytes(dataDir / "assets8" / "wide.jpg", wide.data(), wide.size());
    const std::vector<uint8_t> scans = writers::JpegOfEmptyScans(4096, 4096, 1, true, 2000);
    writers::WriteFileBytes(dataDir / "assets8" / "scans.jpg", scans.data(), scans.size());

    EXPECT_EQ(LoadBitmap("wide"), nullptr);
    for (int i = 0; i < 3; ++i) FreeBitmap(LoadBitmapInBackground("wide"));
    DIBitmap* later = LoadBitmapInBackground("wide");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->width, 0);
    EXPECT_TRUE(later->pixels.empty());
    // Meanwhile the texture loader has the decoder flip its pictures.
    stbi_set_flip_vertically_on_load(1);
    const PictureDecode decoded = DecodeOf(later);
    stbi_set_flip_vertically_on_load(0);
    EXPECT_EQ(decoded, PictureDecode::kFilled);
    EXPECT_EQ(later->width, kWidth);
    EXPECT_EQ(later->height, kHeight);
    ASSERT_EQ(later->pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_GT((later->pixels.front() >> 8) & 0xFF, 150u);
    EXPECT_LT((later->pixels.back() >> 8) & 0xFF, 50u);
    EXPECT_EQ(PollPicture(later), PictureDecode::kDone);
    FreeBitmap(later);

    // The checks that count it for the worker refuse it at once.
    EXPECT_EQ(LoadBitmapInBackground("scans"), nullptr);
    EXPECT_TRUE(BitmapRegistry.empty());
}

// The same holds for a bitmap whose decode works through as much: its pixels
// and its paletted flag come with the worker's picture.
TEST_F(FrontEndBitmapTest, ABitmapTooLargeForAFrameIsDecodedByTheWorkerOnly) {
    constexpr int kSide = 2048;
    BmpLayout layout;
    layout.width = kSide;
    layout.height = kSide;
    layout.bitCount = 8;
    layout.colours = {0x000000, 0x30C050};
    layout.pixels.assign(size_t(kSide) * kSide, 1);
    const auto bmp = writers::WriteBmp(layout);
    writers::WriteFileBytes(dataDir / "assets8" / "tall.bmp", bmp.data(), bmp.size());

    EXPECT_EQ(LoadBitmap("tall"), nullptr);
    DIBitmap* later = LoadBitmapInBackground("tall");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->width, 0);
    int paletted = 0;
    PictureDecode state = PictureDecode::kDecoding;
    for (int step = 0; state == PictureDecode::kDecoding && step < 20000; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = PollPicture(later, &paletted);
    }
    EXPECT_EQ(state, PictureDecode::kFilled);
    EXPECT_EQ(paletted, 1);
    EXPECT_EQ(later->width, kSide);
    EXPECT_EQ(later->pixels, std::vector<uint32_t>(size_t(kSide) * kSide, 0x30C050));
    FreeBitmap(later);
    EXPECT_TRUE(BitmapRegistry.empty());
}

// The decoder finds the format in the first bytes whatever the file's name:
// a menu picture in a format the game has no use for is not decoded at all.
TEST_F(FrontEndBitmapTest, OnlyJpegMenuPicturesAreDecoded) {
    const std::vector<uint8_t> grey(2 * 2 * 3, 0x80);
    const std::vector<uint8_t> gif = writers::WriteGif(std::vector<uint32_t>{0x808080}, 1);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool decoded;
    } cases[] = {
        {"jpeg", writers::EncodeJpegRgb(grey, 2, 2, 90), true},
        // Its header numbers overflow the PNM parser.
        {"pnm", {'P', '6', '6', '6', '6', '6', '6', '6', '6', '6', '6', '6', 0xFF}, false},
        {"ppm", {'P', '6', ' ', '1', ' ', '1', ' ', '2', '5', '5', '\n', 1, 2, 3}, false},
        {"gif", gif, false},
    };
    for (const auto& c : cases) {
        writers::WriteFileBytes(dataDir / "assets8" / (std::string(c.name) + ".jpg"), c.bytes.data(),
                                c.bytes.size());
        DIBitmap* picture = LoadBitmap(c.name);
        EXPECT_EQ(picture != nullptr, c.decoded) << c.name;
        if (picture) {
            EXPECT_EQ(picture->width, 2);
            FreeBitmap(picture);
        }
    }
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(BitmapRegistry.empty());
}

// A scan may name a Huffman table that no segment of the file defined, and
// the decoder then reads that table as its state stands: that state must be
// set, never memory left by others. Under valgrind (the memcheck test of this
// folder) a read of unset memory fails the run.
TEST_F(FrontEndBitmapTest, AScanNamingAnUndefinedTableReadsNoUnsetMemory) {
    std::vector<uint8_t> rgb(16 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> jpeg = writers::EncodeJpegRgb(rgb, 16, 16, 90);
    const std::vector<uint8_t> scan = {0xFF, 0xDA};
    const auto at = std::search(jpeg.begin(), jpeg.end(), scan.begin(), scan.end());
    ASSERT_LT(at + 6, jpeg.end());
    at[6] = 0x02;  // the first component's tables: DC 0, AC 2, which no segment defines
    writers::WriteFileBytes(dataDir / "assets8" / "undefined.jpg", jpeg.data(), jpeg.size());
    // Refused or decoded, the same each time.
    std::vector<uint32_t> loads[2];
    for (auto& pixels : loads) {
        if (DIBitmap* picture = LoadBitmap("undefined")) {
            pixels = picture->pixels;
            FreeBitmap(picture);
        }
    }
    EXPECT_EQ(loads[0], loads[1]);
}

TEST_F(FrontEndBitmapTest, BlitClipsToBothPictures) {
    auto picture = Decode(writers::WriteBmp(TrueColour(24, false)));
    ASSERT_NE(picture, nullptr);
    std::fill(std::begin(FrontEndFrameBuffer), std::end(FrontEndFrameBuffer), 0xABCDEFu);
    BlitBitmap(636, 477, 10, 10, picture.get(), 2, 1);  // 4 x 3 land inside the frame
    BlitBitmap(-2, -1, 4, 4, picture.get(), 0, 0);
    BlitBitmap(100, 100, 10, 10, picture.get(), 5, 3);  // the source ends after 2 x 2
    int changed = 0;
    for (uint32_t p : FrontEndFrameBuffer) changed += p != 0xABCDEFu;
    EXPECT_EQ(changed, 12 + 6 + 4);
    EXPECT_EQ(FrontEndFrameBuffer[477 * 640 + 636], picture->pixels[1 * kW + 2]);
    EXPECT_EQ(FrontEndFrameBuffer[0], picture->pixels[1 * kW + 2]);
    EXPECT_EQ(FrontEndFrameBuffer[101 * 640 + 101], picture->pixels[4 * kW + 6]);
    BlitBitmap(0, 0, 5, 5, nullptr, 0, 0);
}

}  // namespace
