// Pictures are looked over before the decoder gets them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/core/ImageChecks.h"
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

TEST(JpegTablesFit, TablesOfMoreThan256CodesAreFound) {
    const struct {
        const char* name;
        Bytes bytes;
        bool fits;
    } cases[] = {
        {"256 codes", kStart + Segment(Table(0x00, k256)), true},
        {"257 codes", kStart + Segment(Table(0x00, k257)), false},
        {"the second table of a segment", kStart + Segment(Table(0x01, k256) + Table(0x13, k300)), false},
        {"a table between scans",
         kStart + Segment(Table(0x10, k256)) + Bytes{0xFF, 0xDA, 0x00, 0x02, 0x12, 0xFF, 0x00, 0x34} +
             Segment(Table(0x11, k300)),
         false},
        {"fill bytes before the marker", kStart + Bytes{0xFF, 0xFF} + Segment(Table(0x00, k300)), false},
        {"a class the decoder refuses first", kStart + Segment(Table(0x20, k300)), true},
        {"cut inside the counts", kStart + Bytes{0xFF, 0xC4, 0x01, 0x00, 0x00, 200}, true},
        {"cut after a large count", kStart + Bytes{0xFF, 0xC4, 0x01, 0x00, 0x00, 200, 100}, false},
        {"no JPEG", Bytes{'B', 'M'} + Segment(Table(0x00, k300)), true},
        {"empty", Bytes{}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(JpegTablesFit(c.bytes), c.fits) << c.name;
}

// The PNG with the length of its second chunk (its image data) made 1 GiB.
Bytes LongChunk(Bytes png) {
    constexpr size_t kSecondChunk = 8 + 12 + 13;
    png[kSecondChunk] = 0x40;
    return png;
}

TEST(PictureFitsDecoder, SidesWithinTheLimitTablesThatFitAndChunksWithinTheFile) {
    const auto png = [](int width, int height) {
        return writers::EncodePngRgba(Bytes(size_t(width) * size_t(height) * 4, 255), width, height);
    };
    const struct {
        const char* name;
        Bytes bytes;
        bool fits;
    } cases[] = {
        {"at the limit", png(16, 16), true},
        {"too wide", png(17, 1), false},
        {"too tall", png(1, 17), false},
        {"a JPEG table of 257 codes", kStart + Segment(Table(0x00, k257)), false},
        {"a PNG chunk longer than the file", LongChunk(png(16, 16)), false},
        {"bytes after the PNG's end", png(16, 16) + Bytes(5, 0xFF), true},
        {"no picture", Bytes{'B', 'M', 0, 0}, false},
        {"empty", Bytes{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PictureFitsDecoder(c.bytes, 16), c.fits) << c.name;
}

}  // namespace
