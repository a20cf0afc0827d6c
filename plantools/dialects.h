#pragma once
#include <cstdint>

namespace ortex {

// A dialect is an unsigned 8-bit number: 0 "ortex", 1 "ortex1996", 2 "ortex1998",
// 3 "ortex1999". Only 2 and 3 select the 1999 rules; every other value, including
// values above 3, means the 1996 rules. The game itself uses 0.
const char* dialect_name(std::uint8_t dialect);

}  // namespace ortex
