#include <gtest/gtest.h>

#include <string>

#include "base/KeyedHash.h"

namespace {

// The reference vectors of SipHash-2-4 (key 00 01 .. 0f): the rounds are the
// published function's; the tables take the same function with fewer rounds.
TEST(KeyedHash, ReferenceVectors) {
    const keyed_hash::Key key{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull};
    std::string message;
    EXPECT_EQ((keyed_hash::SipHash<2, 4>(message, key)), 0x726fdb47dd0e0e31ull);
    for (int i = 0; i < 15; ++i) message += char(i);
    EXPECT_EQ((keyed_hash::SipHash<2, 4>(message, key)), 0xa129ca6149be45e5ull);
}

TEST(KeyedHash, TheKeyDecidesTheHash) {
    const keyed_hash::Key a{1, 2}, b{1, 3};
    const std::string name = "id_SND_Crowd_Roar";
    EXPECT_EQ(keyed_hash::SipHash(name, a), keyed_hash::SipHash(name, a));
    EXPECT_NE(keyed_hash::SipHash(name, a), keyed_hash::SipHash(name, b));
    EXPECT_NE(keyed_hash::SipHash(name, a), keyed_hash::SipHash(name + "x", a));
    // The run's key is drawn, not zero, and stays the same for the run.
    EXPECT_TRUE(keyed_hash::RunKey().k0 != 0 || keyed_hash::RunKey().k1 != 0);
    EXPECT_EQ(keyed_hash::Hash(name), keyed_hash::SipHash(name, keyed_hash::RunKey()));
    KeyedNameMap<int> map;
    map.emplace(name, 7);
    EXPECT_EQ(map.find(std::string_view(name))->second, 7);
}

}  // namespace
