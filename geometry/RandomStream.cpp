#include "geometry/RandomStream.h"

#include "geometry/MathUtil.h"

uint32_t g_RandomSeed = 0;
uint32_t g_RandomDrawCount = 0;

uint32_t RandomMix(uint32_t h) {
    h ^= h >> 9;
    h += 0xA884F197u;
    h ^= h >> 11;
    h *= 0x6C736F4Bu;
    h ^= h >> 13;
    h += 0xB79F3ABBu;
    h ^= h << 15;
    h *= 0x1B56C4F5u;
    h ^= h >> 17;
    return h;
}

uint32_t RandomHashAt(uint32_t seed, uint32_t count) {
    return RandomMix(seed - count * 0x2D57F5DDu);
}

uint32_t RandomDrawHash() {
    const uint32_t count = g_RandomDrawCount++;
    return RandomHashAt(g_RandomSeed, count);
}

namespace {

// 2u - 1 in single precision. The 31-bit value is rounded to float before scaling, so u can reach 1.0.
float NextSigned() {
    const float u = static_cast<float>(RandomDrawHash() >> 1) * 0x1p-31f;
    return 2.0f * u - 1.0f;
}

}  // namespace

float RandomUnit() {
    const float s = NextSigned();
    return s > 0.0f ? s : -s;
}

float RandomSigned() {
    return NextSigned();
}

void SetRandomSeed(uint32_t seed) {
    g_RandomSeed = seed;
    g_RandomDrawCount = 0;
}

int32_t RandomIntInRange(int32_t a, int32_t b) {
    const float u = RandomUnit();
    // The first two terms in single precision, the final half in double, as the stored matches rely on.
    const float sum = (static_cast<float>(int64_t{b} - a) + 0.9998f) * u + (static_cast<float>(a) - 0.4999f);
    return TruncateToInt(static_cast<double>(sum) + 0.5);
}
