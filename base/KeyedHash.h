#pragma once
// The hash for tables that a file's names fill.
//
// A hash anyone can compute lets a file choose names that all land in one
// bucket, and every look-up then walks all of them: thirty thousand such
// names cost seconds where ordinary ones cost milliseconds. SipHash-1-3
// under a key drawn once a run from the system's entropy leaves a file no
// way to know which names collide, so a table's worst case no longer depends
// on the names it holds. Hashes differ from run to run: nothing may iterate
// such a table to produce output.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace keyed_hash {

struct Key {
    uint64_t k0 = 0;
    uint64_t k1 = 0;
};

// Drawn at the first use and fixed for the rest of the run.
inline const Key& RunKey() {
    static const Key key = [] {
        std::random_device device;
        const auto draw = [&] { return uint64_t(device()) << 32 | uint64_t(device()); };
        Key k;
        k.k0 = draw();
        k.k1 = draw();
        return k;
    }();
    return key;
}

namespace detail {
inline uint64_t Rotl(uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}
inline void Round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
}
}  // namespace detail

// SipHash-c-d of the bytes under the key; the tables take SipHash-1-3.
template <int kCompression = 1, int kFinal = 3>
uint64_t SipHash(std::string_view bytes, const Key& key) {
    uint64_t v0 = key.k0 ^ 0x736f6d6570736575ull;
    uint64_t v1 = key.k1 ^ 0x646f72616e646f6dull;
    uint64_t v2 = key.k0 ^ 0x6c7967656e657261ull;
    uint64_t v3 = key.k1 ^ 0x7465646279746573ull;
    const size_t whole = bytes.size() & ~size_t(7);
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m = 0;
        for (int b = 7; b >= 0; --b) m = m << 8 | uint64_t(static_cast<unsigned char>(bytes[i + size_t(b)]));
        v3 ^= m;
        for (int r = 0; r < kCompression; ++r) detail::Round(v0, v1, v2, v3);
        v0 ^= m;
    }
    uint64_t last = uint64_t(bytes.size()) << 56;
    for (size_t i = whole; i < bytes.size(); ++i)
        last |= uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * (i - whole));
    v3 ^= last;
    for (int r = 0; r < kCompression; ++r) detail::Round(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    for (int r = 0; r < kFinal; ++r) detail::Round(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

inline uint64_t Hash(std::string_view bytes) {
    return SipHash(bytes, RunKey());
}

}  // namespace keyed_hash

// For the standard's hash tables; finds by a string_view without a copy.
struct KeyedNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return size_t(keyed_hash::Hash(name)); }
};

template <class Value>
using KeyedNameMap = std::unordered_map<std::string, Value, KeyedNameHash, std::equal_to<>>;
using KeyedNameSet = std::unordered_set<std::string, KeyedNameHash, std::equal_to<>>;
