#include "app/core/ImageChecks.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>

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

// A number of big-endian bytes at p; reads past the end give 0, as the
// decoder's reader does.
uint32_t BigEndian(std::span<const uint8_t> bytes, size_t p, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | (p + size_t(i) < bytes.size() ? bytes[p + size_t(i)] : 0u);
    return v;
}

uint32_t LittleEndian(std::span<const uint8_t> bytes, size_t p, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i)
        v = v << 8 | (p + size_t(i) < bytes.size() ? bytes[p + size_t(i)] : 0u);
    return v;
}

// The kind and size a picture's header declares, read where the decoder
// reads them. kind 0: the decoder would take the bytes for none of its kinds,
// or could not read the size.
struct DeclaredPicture {
    unsigned kind = 0;
    int64_t width = 0;
    int64_t height = 0;  // negative for a BMP stored top-down
    int64_t bytesPerPixel = 4;
};

constexpr uint32_t ChunkType(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint8_t(name[3]);
}

// The image header: the first chunk, or the first after the decoder's
// skipped "CgBI" chunks.
DeclaredPicture ReadPngHeader(std::span<const uint8_t> bytes) {
    for (size_t p = 8; p + 8 <= bytes.size();) {
        const uint32_t length = BigEndian(bytes, p, 4);
        const uint32_t type = BigEndian(bytes, p + 4, 4);
        if (type == ChunkType("CgBI")) {
            p += 12 + size_t(length);
            continue;
        }
        if (type != ChunkType("IHDR") || length != 13 || p + 8 + 13 > bytes.size()) return {};
        const int64_t depth = bytes[p + 16];
        return {kPngPicture, BigEndian(bytes, p + 8, 4), BigEndian(bytes, p + 12, 4), depth == 16 ? 8 : 4};
    }
    return {};
}

// The file header, then an info header of a size the decoder knows: 16-bit
// sides in the 12-byte one, signed 32-bit sides in the others.
DeclaredPicture ReadBmpHeader(std::span<const uint8_t> bytes) {
    const uint32_t headerSize = LittleEndian(bytes, 14, 4);
    if (headerSize == 12) {
        if (bytes.size() < 22) return {};
        return {kBmpPicture, LittleEndian(bytes, 18, 2), LittleEndian(bytes, 20, 2), 4};
    }
    if (headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124) return {};
    if (bytes.size() < 26) return {};
    return {kBmpPicture, static_cast<int32_t>(LittleEndian(bytes, 18, 4)),
            static_cast<int32_t>(LittleEndian(bytes, 22, 4)), 4};
}

// The frame header, found as the decoder finds it: the start marker, then
// segments, each skipped by its length, until a frame of a kind the decoder
// decodes (baseline, extended or progressive). Fill bytes before a marker,
// and bytes between segments, are passed over as it passes them; a marker it
// does not know ends the search. Where the decoder reads a segment's
// contents, it fails unless they fill the length exactly, so skipping by the
// length lands where it does whenever it reads on.
DeclaredPicture ReadJpegHeader(std::span<const uint8_t> bytes) {
    constexpr int kNoMarker = -1;
    size_t p = 0;
    const auto byte = [&]() -> unsigned { return p < bytes.size() ? bytes[p++] : (++p, 0u); };
    const auto marker = [&]() -> int {
        unsigned x = byte();
        if (x != 0xFF) return kNoMarker;
        while (x == 0xFF) x = byte();
        return int(x);
    };
    if (marker() != 0xD8) return {};
    int m = marker();
    while (m != 0xC0 && m != 0xC1 && m != 0xC2) {
        const size_t length = BigEndian(bytes, p, 2);
        if (m == 0xDD) {
            if (length != 4) return {};
        } else if (m != 0xDB && m != 0xC4 && !(m >= 0xE0 && m <= 0xEF) && m != 0xFE) {
            return {};
        }
        if (length < 2) return {};
        p += length;
        if (p > bytes.size()) return {};
        do {
            if (p >= bytes.size()) return {};
            m = marker();
        } while (m == kNoMarker);
    }
    if (BigEndian(bytes, p, 2) < 11 || p + 7 > bytes.size()) return {};
    return {kJpegPicture, BigEndian(bytes, p + 5, 2), BigEndian(bytes, p + 3, 2), 4};
}

// The kind the decoder takes the bytes for, from their first bytes as it
// tells them apart; 0 for none.
unsigned KindOf(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin())) return kPngPicture;
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return kBmpPicture;
    if (!bytes.empty() && bytes[0] == 0xFF) return kJpegPicture;
    return 0;
}

std::string KindNames(unsigned kinds) {
    std::string names;
    for (const auto& [kind, name] :
         {std::pair{kJpegPicture, "JPEG"}, {kPngPicture, "PNG"}, {kBmpPicture, "BMP"}}) {
        if (!(kinds & kind)) continue;
        if (!names.empty()) names += " or ";
        names += name;
    }
    return names;
}

}  // namespace

std::string PictureSizeFault(int64_t width, int64_t height, int64_t bytesPerPixel, int64_t maxSide) {
    if (width <= 0 || height <= 0) return "a picture of no pixels";
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > maxSide || height > maxSide)
        return size + ", more than " + std::to_string(maxSide) + " on a side";
    const int64_t most = kMaxDecodedPictureBytes / std::max<int64_t>(bytesPerPixel, 1);
    if (width > most / height)
        return size + " of " + std::to_string(bytesPerPixel) + " bytes, more than " +
               std::to_string(kMaxDecodedPictureBytes) + " bytes";
    return {};
}

std::string DecoderInputFault(std::span<const uint8_t> bytes, unsigned kinds, int maxSide) {
    if (bytes.size() > INT_MAX) return "more bytes than the decoder counts";
    const unsigned kind = KindOf(bytes);
    if (kind == 0) return "no picture the decoder reads";
    if (!(kind & kinds))
        return "a " + KindNames(kind) + " picture where " + KindNames(kinds) + " is expected";
    if (!JpegTablesFit(bytes)) return "a JPEG Huffman table of more than 256 codes";
    if (!PngChunksFit(bytes)) return "a PNG chunk longer than the file";
    const DeclaredPicture declared = kind == kPngPicture   ? ReadPngHeader(bytes)
                                     : kind == kBmpPicture ? ReadBmpHeader(bytes)
                                                           : ReadJpegHeader(bytes);
    int w = 0, h = 0, n = 0;
    if (declared.kind == 0 ||
        !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n))
        return "a " + KindNames(kind) + " header the decoder cannot read";
    if (w != declared.width || h != declared.height)
        return "a " + KindNames(kind) + " header the decoder reads otherwise";
    // A BMP's rows may be stored top-down, which its header says with a negative height.
    const int64_t height = kind == kBmpPicture ? std::abs(declared.height) : declared.height;
    return PictureSizeFault(declared.width, height, declared.bytesPerPixel, maxSide);
}

bool PictureFitsDecoder(std::span<const uint8_t> bytes, unsigned kinds, int maxSide) {
    return DecoderInputFault(bytes, kinds, maxSide).empty();
}
