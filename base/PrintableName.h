#pragma once
// A name to show in a message when it may come from a damaged file: bytes
// outside printable ASCII are shown as \xNN, so that a message never carries
// undecoded bytes, and a runaway name is cut. A backslash that would read as
// the start of such an escape is escaped itself, so that every \xNN in the
// result is one.
#include <cstdio>
#include <string>
#include <string_view>

inline bool IsUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Whether bytes[i] starts an escape as PrintableName writes it: \xNN.
inline bool StartsByteEscape(std::string_view bytes, size_t i) {
    return bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x' && IsUpperHexDigit(bytes[i + 2]) &&
           IsUpperHexDigit(bytes[i + 3]);
}

inline std::string PrintableName(std::string_view bytes, size_t maxShown = 160) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == maxShown) {
            out += "...";
            break;
        }
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && !StartsByteEscape(bytes, i)) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}
