/*
 * Maps a dialect number to a fixed string literal; 0 and values above 3 all yield "ortex".
 */
#include "plantools/dialects.h"

namespace ortex {

const char* dialect_name(std::uint8_t dialect) {
    switch (dialect) {
        case 1:
            return "ortex1996";
        case 2:
            return "ortex1998";
        case 3:
            return "ortex1999";
        default:
            return "ortex";
    }
}

}  // namespace ortex
