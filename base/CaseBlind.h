#pragma once
// The one case-blind comparison: only 'A'-'Z' fold onto 'a'-'z', whatever the
// C locale, so that 8-bit game texts compare the same on every machine.
#include <cstddef>
#include <string_view>

inline unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Orders as the C library orders NUL-terminated texts: each text ends at its
// first NUL or its end; -1, 0 or 1 by the first differing folded byte taken as
// unsigned.
inline int CompareNoCase(std::string_view a, std::string_view b) {
    for (size_t i = 0;; ++i) {
        const unsigned char ca = i < a.size() ? FoldAscii(static_cast<unsigned char>(a[i])) : 0;
        const unsigned char cb = i < b.size() ? FoldAscii(static_cast<unsigned char>(b[i])) : 0;
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}
