#include "app/core/ImageChecks.h"

#include <stb_image.h>

#include <algorithm>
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

namespace {

// False for PNG data with a chunk, before the end chunk, that claims more
// bytes than the file holds; the decoder fails on such a file in any case,
// after the allocation. Other data: true.
bool PngChunksFit(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof kSignature || !std::equal(kSignature, kSignature + 8, bytes.begin()))
        return true;
    for (size_t p = sizeof kSignature; p + 8 <= bytes.size();) {
        const uint64_t length = uint64_t(bytes[p]) << 24 | uint64_t(bytes[p + 1]) << 16 |
                                uint64_t(bytes[p + 2]) << 8 | bytes[p + 3];
        if (length + 12 > bytes.size() - p) return false;
        if (std::equal(bytes.begin() + long(p) + 4, bytes.begin() + long(p) + 8, "IEND")) return true;
        p += size_t(length) + 12;
    }
    return true;
}

}  // namespace

const char* DecoderInputFault(std::span<const uint8_t> bytes) {
    if (bytes.size() > INT_MAX) return "more bytes than the decoder counts";
    if (!JpegTablesFit(bytes)) return "a JPEG Huffman table of more than 256 codes";
    if (!PngChunksFit(bytes)) return "a PNG chunk longer than the file";
    return nullptr;
}

bool PictureFitsDecoder(std::span<const uint8_t> bytes, int maxSide) {
    if (DecoderInputFault(bytes)) return false;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n)) return false;
    return w > 0 && h > 0 && w <= maxSide && h <= maxSide;
}
