#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "geometry/RandomStream.h"
#include "tests/support/ParamName.h"

namespace {

// Undoes h ^= h >> k (or << k when left) by refining from the top (bottom) bits down.
uint32_t UnXorShift(uint32_t h, int k, bool left) {
    uint32_t x = h;
    for (int i = 0; i < 32 / k + 1; ++i) x = h ^ (left ? x << k : x >> k);
    return x;
}

uint32_t ModInverse(uint32_t a) {
    uint32_t x = a;  // Newton's iteration doubles the correct low bits each step.
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}

// The seed whose first draw hashes to h, so that the edge values of a draw can be reached on purpose.
uint32_t SeedForFirstHash(uint32_t h) {
    h = UnXorShift(h, 17, false);
    h *= ModInverse(0x1B56C4F5u);
    h = UnXorShift(h, 15, true);
    h -= 0xB79F3ABBu;
    h = UnXorShift(h, 13, false);
    h *= ModInverse(0x6C736F4Bu);
    h = UnXorShift(h, 11, false);
    h -= 0xA884F197u;
    return UnXorShift(h, 9, false);
}

TEST(RandomStream, PublishedSequenceFromSeedZero) {
    const std::array<uint32_t, 5> hashes = {0xDA46EFD3u, 0x3589DE35u, 0x3F4DBC1Fu, 0xE00CD09Cu, 0x787ED578u};
    const std::array<float, 5> signedValues = {0.7052898f, -0.5817301f, -0.5054402f, 0.7503911f, -0.0586293f};

    SetRandomSeed(0);
    for (uint32_t h : hashes) EXPECT_EQ(RandomDrawHash(), h);
    EXPECT_EQ(g_RandomDrawCount, 5u);

    SetRandomSeed(0);
    for (float v : signedValues) EXPECT_NEAR(RandomSigned(), v, 1e-7f);

    SetRandomSeed(0);
    for (float v : signedValues) EXPECT_NEAR(RandomUnit(), std::fabs(v), 1e-7f);
}

TEST(RandomStream, DrawIsAPureFunctionOfSeedAndCount) {
    SetRandomSeed(12345);
    float first[20];
    for (float& f : first) f = RandomSigned();
    SetRandomSeed(12345);
    for (float f : first) EXPECT_EQ(RandomSigned(), f);

    // Draw 7 of the stream, taken directly, matches the seventh draw.
    EXPECT_EQ(RandomHashAt(12345, 7), (SetRandomSeed(12345), g_RandomDrawCount = 7, RandomDrawHash()));
    EXPECT_EQ(RandomHashAt(99, 0), RandomMix(99));
    EXPECT_EQ(SeedForFirstHash(0xDA46EFD3u), 0u);
}

struct EdgeDraw {
    const char* name;
    uint32_t hash;
    float unit;
    float signedValue;
};

class RandomStreamEdges : public testing::TestWithParam<EdgeDraw> {};

TEST_P(RandomStreamEdges, ReachTheEndsOfTheRange) {
    const EdgeDraw& e = GetParam();
    SetRandomSeed(SeedForFirstHash(e.hash));
    EXPECT_EQ(RandomHashAt(g_RandomSeed, 0), e.hash);
    EXPECT_EQ(RandomUnit(), e.unit);
    SetRandomSeed(SeedForFirstHash(e.hash));
    EXPECT_EQ(RandomSigned(), e.signedValue);
}

// 0xFFFFFFFF: the 31-bit value rounds up to 2^31 as a float, so u is exactly 1.
INSTANTIATE_TEST_SUITE_P(, RandomStreamEdges,
                         testing::Values(EdgeDraw{"AllBits", 0xFFFFFFFFu, 1.0f, 1.0f},
                                         EdgeDraw{"TopBitOnly", 0x80000000u, 0.0f, 0.0f},
                                         EdgeDraw{"LowBitOnly", 0x00000001u, 1.0f, -1.0f}),
                         testsupport::NameFrom<&EdgeDraw::name>());

TEST(RandomIntInRange, DegenerateRangeAlwaysGivesItsValue) {
    SetRandomSeed(7);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(RandomIntInRange(3, 3), 3);
    EXPECT_EQ(g_RandomDrawCount, 1000u);
}

TEST(RandomIntInRange, SpreadsEvenlyAndStaysInRange) {
    SetRandomSeed(2024);
    int counts[6] = {};
    const int draws = 50000;
    for (int i = 0; i < draws; ++i) {
        const int v = RandomIntInRange(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
        ++counts[v];
    }
    for (int v = 0; v < 5; ++v) EXPECT_NEAR(counts[v], draws / 5, draws / 100) << v;
}

TEST(RandomIntInRange, EndsOfTheUnitDrawStayInRange) {
    SetRandomSeed(SeedForFirstHash(0xFFFFFFFFu));  // RandomUnit gives exactly 1
    EXPECT_EQ(RandomIntInRange(0, 4), 4);
    SetRandomSeed(SeedForFirstHash(0x80000000u));  // RandomUnit gives exactly 0
    EXPECT_EQ(RandomIntInRange(0, 19), 0);
    SetRandomSeed(SeedForFirstHash(0xFFFFFFFFu));
    EXPECT_EQ(RandomIntInRange(5, 5), 5);
}

}  // namespace
