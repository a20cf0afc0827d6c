// Pictures are looked over before the decoder gets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/core/ImageChecks.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/PictureSeedVariants.h"
#include "tools/writers/SampleGraphics.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One table: class and id, the 16 code counts, as many symbol bytes.
Bytes Table(uint8_t classAndId, const Bytes& counts) {
    Bytes t = Bytes{classAndId} + counts;
    unsigned codes = 0;
    for (uint8_t c : counts) codes += c;
    t.resize(t.size() + codes, 0x01);
    return t;
}

// A table segment, marker and length included.
Bytes Segment(const Bytes& tables) {
    const size_t length = tables.size() + 2;
    return Bytes{0xFF, 0xC4, uint8_t(length >> 8), uint8_t(length & 0xFF)} + tables;
}

const Bytes kStart = {0xFF, 0xD8};
const Bytes k256 = Bytes(16, 16);
const Bytes k257 = Bytes{17} + Bytes(15, 16);
const Bytes k300 = Bytes{60} + Bytes(15, 16);

// The PNG with the length of its second chunk (its image data) made 1 GiB.
Bytes LongChunk(Bytes png) {
    constexpr size_t kSecondChunk = 8 + 12 + 13;
    png[kSecondChunk] = 0x40;
    return png;
}

Bytes Png(int width, int height) {
    return writers::EncodePngRgba(Bytes(size_t(width) * size_t(height) * 4, 255), width, height);
}

// A PNG whose image header says another size and sample depth (the decoder's
// look at the header does not reach the data, which need not follow suit).
Bytes PngSaying(uint32_t width, uint32_t height, uint8_t depth) {
    Bytes png = Png(8, 8);
    for (int i = 0; i < 4; ++i) {
        png[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
        png[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
    }
    png[24] = depth;
    return png;
}

Bytes Jpeg(int width, int height) {
    return writers::EncodeJpegRgb(Bytes(size_t(width) * size_t(height) * 3, 128), width, height, 90);
}

// The JPEG with its frame's height and width changed, and bytes put between
// its first segments, which the decoder passes over.
Bytes JpegSaying(Bytes jpeg, int width, int height, size_t junk = 0) {
    const auto frame = std::search(jpeg.begin(), jpeg.end(), kStart.begin(), kStart.end()) + 2;
    jpeg.insert(frame + 2 + ((frame[2] << 8) | frame[3]), junk, 0x00);
    const Bytes sof = {0xFF, 0xC0};
    auto at = std::search(jpeg.begin(), jpeg.end(), sof.begin(), sof.end()) + 5;
    at[0] = uint8_t(height >> 8), at[1] = uint8_t(height), at[2] = uint8_t(width >> 8),
    at[3] = uint8_t(width);
    return jpeg;
}

// A 24-bit BMP; of a tall one only the first rows are there, as the check
// reads no further than the header.
Bytes Bmp(int width, int height, bool coreHeader = false) {
    writers::BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitCount = 24;
    layout.coreHeader = coreHeader;
    const size_t rows = size_t(std::min<int64_t>(std::abs(int64_t(height)), 64));
    layout.pixels.assign((size_t(std::abs(width)) * 3 + 3) / 4 * 4 * rows, 0x40);
    return writers::WriteBmp(layout);
}

// A model texture that once took 2 GB and crashed the GPU renderer: a
// top-down picture of 128 x 4,194,303 pixels in 36 bytes.
const Bytes kTallTopDownTexture = {0x42, 0x4d, 0x8c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x76, 0x00,
                                   0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x01, 0x00,
                                   0xc0, 0xff, 0x01, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00, 0xfd, 0x00, 0x00};

constexpr unsigned kAnyKind = kJpegPicture | kPngPicture | kBmpPicture;

TEST(PictureFitsDecoder, KindsSidesTablesAndChunks) {
    const struct {
        const char* name;
        Bytes bytes;
        unsigned kinds;
        bool fits;
    } cases[] = {
        {"a PNG at the limit", Png(16, 16), kPngPicture, true},
        {"too wide", Png(17, 1), kAnyKind, false},
        {"too tall", Png(1, 17), kAnyKind, false},
        {"a PNG where only BMP is taken", Png(16, 16), kBmpPicture, false},
        {"a JPEG where PNG and BMP are taken", Jpeg(8, 8), kPngPicture | kBmpPicture, false},
        {"a JPEG at the limit", Jpeg(16, 16), kJpegPicture, true},
        {"a JPEG's frame saying 17 high", JpegSaying(Jpeg(16, 16), 16, 17), kJpegPicture, false},
        {"a JPEG's frame saying 65535 wide, behind bytes the decoder skips",
         JpegSaying(Jpeg(8, 8), 65535, 8, 5), kJpegPicture, false},
        {"a JPEG read behind bytes the decoder skips", JpegSaying(Jpeg(8, 8), 8, 8, 5), kJpegPicture, true},
        {"a JPEG table of 257 codes", kStart + Segment(Table(0x00, k257)), kAnyKind, false},
        {"a PNG chunk longer than the file", LongChunk(Png(16, 16)), kAnyKind, false},
        {"bytes after the PNG's end", Png(16, 16) + Bytes(5, 0xFF), kAnyKind, true},
        {"a BMP at the limit", Bmp(16, 16), kBmpPicture, true},
        {"a BMP stored top-down", Bmp(16, -16), kBmpPicture, true},
        {"a BMP stored top-down, too tall", Bmp(1, -17), kBmpPicture, false},
        {"a BMP with a 12-byte header", Bmp(16, 16, true), kBmpPicture, true},
        {"a BMP of no rows", Bmp(4, 0), kBmpPicture, false},
        {"a BMP of negative width", Bmp(-4, 4), kBmpPicture, false},
        {"128 x 4,194,303 top-down", kTallTopDownTexture, kBmpPicture, false},
        {"no picture", Bytes{'B', 'M', 0, 0}, kAnyKind, false},
        {"empty", Bytes{}, kAnyKind, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PictureFitsDecoder(c.bytes, c.kinds, 16), c.fits) << c.name;
}

TEST(PictureFitsDecoder, BytesAreBoundedWhereTheSidesAreNot) {
    // 4096 x 4096 pixels of 4 bytes is the most; 16-bit samples take twice as many.
    EXPECT_TRUE(PictureFitsDecoder(JpegSaying(Jpeg(8, 8), 8192, 2048), kJpegPicture, 1 << 20));
    EXPECT_FALSE(PictureFitsDecoder(JpegSaying(Jpeg(8, 8), 8192, 2049), kJpegPicture, 1 << 20));
    EXPECT_FALSE(PictureFitsDecoder(Bmp(1, INT32_MIN), kBmpPicture, INT32_MAX));
    const struct {
        int64_t width, height, bytesPerPixel, maxSide;
        bool fits;
    } sizes[] = {
        {4096, 4096, 4, 1 << 20, true},
        {4096, 4097, 4, 1 << 20, false},
        {4096, 4096, 8, 1 << 20, false},
        {1, 1, 1, 1, true},
        {0, 1, 1, 16, false},
        {1, -1, 1, 16, false},
        {INT64_MAX, INT64_MAX, 4, INT64_MAX, false},
    };
    for (const auto& s : sizes)
        EXPECT_EQ(PictureSizeFault(s.width, s.height, s.bytesPerPixel, s.maxSide).empty(), s.fits)
            << s.width << " x " << s.height << " x " << s.bytesPerPixel;
    EXPECT_TRUE(PictureFitsDecoder(PngSaying(4096, 4096, 8), kPngPicture, 4096));
    EXPECT_FALSE(PictureFitsDecoder(PngSaying(4096, 4096, 16), kPngPicture, 4096));
    EXPECT_TRUE(PictureFitsDecoder(PngSaying(4096, 2048, 16), kPngPicture, 4096));
}

// The JPEG with bytes put in before the first marker at or after `from` that
// is the code given.
Bytes Inserted(Bytes jpeg, uint8_t code, size_t from, const Bytes& bytes) {
    const Bytes marker = {0xFF, code};
    const auto at = std::search(jpeg.begin() + long(from), jpeg.end(), marker.begin(), marker.end());
    jpeg.insert(at, bytes.begin(), bytes.end());
    return jpeg;
}

// A table segment of `count` tables of no codes.
Bytes EmptyTables(int count) {
    Bytes tables;
    for (int i = 0; i < count; ++i) tables = tables + Table(0x00, Bytes(16, 0));
    return Segment(tables);
}

// Tables are read where the decoder reads them: before the frame, between
// scans, and nowhere else.
TEST(DecoderInputFault, HuffmanTablesOfMoreThan256CodesAreFoundWhereTheDecoderReadsThem) {
    const Bytes jpeg = writers::JpegOfEmptyScans(64, 64, 1, false, 1);
    const auto before = [&](const Bytes& segment) { return Inserted(jpeg, 0xC0, 0, segment); };
    const struct {
        const char* name;
        Bytes bytes;
        bool found;
    } cases[] = {
        {"256 codes", before(Segment(Table(0x00, k256))), false},
        {"257 codes", before(Segment(Table(0x00, k257))), true},
        {"the second table of a segment", before(Segment(Table(0x01, k256) + Table(0x13, k300))), true},
        {"a table between scans", Inserted(jpeg, 0xD9, 0, Segment(Table(0x11, k300))), true},
        {"fill bytes before the marker", before(Bytes{0xFF, 0xFF} + Segment(Table(0x00, k300))), true},
        {"a class the decoder refuses first", before(Segment(Table(0x20, k300))), false},
        {"cut inside the counts", kStart + Bytes{0xFF, 0xC4, 0x01, 0x00, 0x00, 200}, false},
        {"cut after a large count", kStart + Bytes{0xFF, 0xC4, 0x01, 0x00, 0x00, 200, 100}, true},
        {"after the end of the picture", jpeg + Segment(Table(0x00, k300)), false},
        {"in a segment the decoder skips", before(Bytes{0xFF, 0xFE, 0x01, 0x17} + Segment(Table(0x00, k300))),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            DecoderInputFault(c.bytes, kJpegPicture, 64) == "a JPEG Huffman table of more than 256 codes",
            c.found)
            << c.name;
}

// A check that read the tables behind every FF C4 anywhere in the file cost
// 100 seconds on a 64 MB file of tables after the end of a 64 x 64 picture.
// The walk meets none of them: the file is checked at once. A watchdog ends
// the run should it not be.
TEST(DecoderInputFault, AFileOfTablesAfterThePictureIsCheckedOnce) {
    const Bytes file = writers::JpegTrailedByTables((64 << 20) / 21);
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        if (!done.wait_for(lock, std::chrono::seconds(60), [&] { return finished; })) {
            std::fprintf(stderr, "the check of a 64 MB JPEG did not end within a minute\n");
            std::_Exit(1);
        }
    });
    const std::string fault = DecoderInputFault(file, kJpegPicture, 64);
    {
        std::lock_guard lock(m);
        finished = true;
    }
    done.notify_one();
    watchdog.join();
    EXPECT_EQ(fault, "");
}

// A picture without its pixel data is damaged: the decoder would make a
// blank picture of the full size. A JPEG whose scans have begun, or a BMP
// holding at least half of its rows, is still shown.
TEST(DecoderInputFault, PicturesWithoutTheirPixelDataAreRefused) {
    Bytes varied(64 * 64 * 3);
    for (size_t i = 0; i < varied.size(); ++i) varied[i] = uint8_t(i * 7 + i / 192 * 13);
    const Bytes jpeg = writers::EncodeJpegRgb(varied, 64, 64, 90);
    const Bytes scan = {0xFF, 0xDA};
    const size_t scanStart =
        size_t(std::search(jpeg.begin(), jpeg.end(), scan.begin(), scan.end()) - jpeg.begin());
    const Bytes bmp = Bmp(64, 64);
    const size_t rowBytes = 64 * 3;
    const auto cut = [](Bytes b, size_t size) {
        b.resize(size);
        return b;
    };
    const struct {
        const char* name;
        Bytes bytes;
        bool fits;
    } cases[] = {
        {"a progressive frame header and nothing else", writers::JpegFrameOnly(4096, 4096, true), false},
        {"a baseline frame header and nothing else", writers::JpegFrameOnly(4096, 1024, false), false},
        {"tables and a frame, no scan", writers::JpegOfEmptyScans(64, 64, 3, false, 0), false},
        {"a JPEG cut in its scan", cut(jpeg, (scanStart + jpeg.size()) / 2), true},
        {"a 16-bit BMP's headers", writers::BmpWithoutRows(4096, 4096, 16), false},
        {"a 24-bit BMP's headers", writers::BmpWithoutRows(4096, 4096, 24), false},
        {"a 32-bit BMP's headers", writers::BmpWithoutRows(4096, 4096, 32), false},
        {"a BMP with less than half of its rows", cut(bmp, bmp.size() - 33 * rowBytes), false},
        {"a BMP with half of its rows", cut(bmp, bmp.size() - 32 * rowBytes), true},
        {"a BMP without its last row", cut(bmp, bmp.size() - rowBytes), true},
        {"a whole BMP", bmp, true},
    };
    for (const auto& c : cases) {
        const std::string fault = DecoderInputFault(c.bytes, kJpegPicture | kBmpPicture, 4096);
        EXPECT_EQ(fault.empty(), c.fits) << c.name << ": " << fault;
    }
}

// The decoder visits every block of a scan's components whatever the scan
// holds: in a sequential frame each component may be coded once, and a
// progressive frame's scans may visit 32 blocks per block of the picture.
TEST(DecoderInputFault, AJpegsScansAreBoundedByThePicture) {
    using writers::JpegOfEmptyScans;
    const Bytes oneScan = JpegOfEmptyScans(64, 64, 1, false, 1);
    const Bytes twoScans = JpegOfEmptyScans(64, 64, 1, false, 2);
    const size_t afterFirstScan = oneScan.size() - 2;  // where the end marker stands in oneScan
    const struct {
        const char* name;
        Bytes bytes;
        bool fits;
    } cases[] = {
        {"one scan of all components", JpegOfEmptyScans(64, 64, 3, false, 1), true},
        {"a scan per component",
         writers::WriteJpeg(16, 16, 3, false, {{{0}, 0, 63, 0, 0}, {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}}),
         true},
        {"a component in two scans",
         writers::WriteJpeg(16, 16, 3, false, {{{0, 1}, 0, 63, 0, 0}, {{1, 2}, 0, 63, 0, 0}}), false},
        {"30 scans of 16,384 x 1,024", JpegOfEmptyScans(16384, 1024, 3, false, 30), false},
        {"the second scan behind a restart marker",
         Inserted(twoScans, 0xDA, afterFirstScan, {0x12, 0xFF, 0x00, 0xFF, 0xD3}), false},
        {"a second scan after the end",
         oneScan + Bytes(twoScans.begin() + long(afterFirstScan), twoScans.end()), true},
        {"the usual progressive script", writers::WriteJpeg(16, 16, 3, true, writers::ProgressiveScans(3)),
         true},
        {"32 progressive scans of a block each", JpegOfEmptyScans(4096, 4096, 1, true, 31), true},
        {"33 progressive scans", JpegOfEmptyScans(4096, 4096, 1, true, 32), false},
        {"a scan the decoder refuses ends the count",
         Inserted(JpegOfEmptyScans(64, 64, 1, true, 40), 0xDA, 400, {0xFF, 0xDA, 0x00, 0x03, 0x00}), true},
        {"256 Huffman tables", Inserted(oneScan, 0xC0, 0, EmptyTables(254)), true},
        {"257 Huffman tables", Inserted(oneScan, 0xC0, 0, EmptyTables(255)), false},
        {"257 Huffman tables, some between scans",
         Inserted(Inserted(oneScan, 0xC0, 0, EmptyTables(200)), 0xD9, 0, EmptyTables(55)), false},
    };
    for (const auto& c : cases) {
        const std::string fault = DecoderInputFault(c.bytes, kJpegPicture, 16384);
        EXPECT_EQ(fault.empty(), c.fits) << c.name << ": " << fault;
    }
    EXPECT_EQ(DecoderInputFault(JpegOfEmptyScans(16384, 1024, 3, false, 30), kJpegPicture, 16384),
              "a sequential JPEG that codes a component in more than one scan");
    EXPECT_EQ(DecoderInputFault(JpegOfEmptyScans(4096, 4096, 1, true, 2000), kJpegPicture, 16384),
              "a progressive JPEG whose 33 scans visit more than 32 times its 262144 blocks");
}

// A narrow picture of wide units: each scan of its one component alone
// visits that component's 9 x 2,017 blocks, and so may 32 scans; the units of
// 32 x 8 pixels would count 12 blocks across and allow 42.
TEST(DecoderInputFault, AProgressiveJpegsVisitsAreCountedOnTheBlocksTheDecoderVisits) {
    const auto narrow = [](int scans) {
        Bytes jpeg = writers::JpegOfEmptyScans(65, 16131, 1, true, scans - 1);
        const Bytes frame = {0xFF, 0xC2};
        std::search(jpeg.begin(), jpeg.end(), frame.begin(), frame.end())[11] = 0x41;  // 4 x 1 sampling
        return jpeg;
    };
    EXPECT_EQ(DecoderInputFault(narrow(32), kJpegPicture, 16384), "");
    for (int scans : {33, 42})
        EXPECT_EQ(DecoderInputFault(narrow(scans), kJpegPicture, 16384),
                  "a progressive JPEG whose 33 scans visit more than 32 times its 18153 blocks")
            << scans << " scans";
}

}  // namespace
