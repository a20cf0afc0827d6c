#include "app/core/ImageChecks.h"

#include <stb_image.h>

#include <climits>
#include <cstddef>

bool JpegTablesFit(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes[0] != 0xFF) return true;
    // Reads past the end give 0, as the decoder's reader does.
    const auto at = [&](size_t i) -> unsigned { return i < bytes.size() ? bytes[i] : 0u; };
    // The decoder only reads a table segment behind 0xFF 0xC4, and reads it the
    // same way from there whatever came before: so every such pair is read here.
    for (size_t m = 0; m + 1 < bytes.size(); ++m) {
        if (bytes[m] != 0xFF || bytes[m + 1] != 0xC4) continue;
        size_t p = m + 2;
        long left = static_cast<long>(at(p) << 8 | at(p + 1)) - 2;
        p += 2;
        while (left > 0 && p < bytes.size()) {
            const unsigned q = at(p++);
            if ((q >> 4) > 1 || (q & 15) > 3) break;  // the decoder stops here too
            unsigned codes = 0;
            for (int i = 0; i < 16; ++i) codes += at(p++);
            if (codes > 256) return false;
            p += codes;
            left -= 17 + static_cast<long>(codes);
        }
    }
    return true;
}

bool PictureFitsDecoder(std::span<const uint8_t> bytes, int maxSide) {
    if (bytes.size() > INT_MAX || !JpegTablesFit(bytes)) return false;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n)) return false;
    return w > 0 && h > 0 && w <= maxSide && h <= maxSide;
}
