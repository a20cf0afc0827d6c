// The one translation unit that compiles stb_image; everything else includes
// the header only. The program uses its raw-deflate inflater for the data pack
// and its decoders for PNG, JPEG and BMP images. Only those are compiled: the
// decoders pick the format from a file's first bytes, whatever its name, so
// any other parser would be reached by any picture file (the PNM one's
// header numbers overflow on 13 bytes).
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_SUPPORT_ZLIB
// The decoders' state starts zeroed: a JPEG scan may name a Huffman table that
// no segment of the file defined, and the decoder then reads that table as it
// stands. Zeroed, such a table decodes every code as symbol 0 and reads no
// bits; left as allocated, its offsets index far outside its symbols.
#define STBI_MALLOC(size) calloc(1, size)
#define STBI_REALLOC(pointer, size) realloc(pointer, size)
#define STBI_FREE(pointer) free(pointer)
// A decode run under a ScopedDecodeDeadline stops, as a damaged file does,
// once the thread's time is spent: the decoders ask as they work, per row of
// blocks, per deflate block and per bitmap row.
#include "base/DecodeDeadline.h"
#define STBI_OUT_OF_TIME() DecodeOutOfTime()
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <climits>
#include <vector>

#include "app/core/RawInflate.h"

int InflateRaw(std::span<const uint8_t> in, std::span<uint8_t> out) {
    // The inflater looks 16 bits ahead of each code it decodes, even when the
    // code is shorter, so a stream whose last code sits in its final two bytes
    // has it look past the end. Zero bytes behind the stream give it that
    // look-ahead; a stream that ends early could take them for data, so the
    // bits it used are counted and may not reach into them. The
    // inflater never loads more than 32 bits ahead of what it has used, so on
    // a complete stream it never reaches the end of eight bytes.
    constexpr size_t kPadding = 8;
    if (out.size() > INT_MAX || in.size() > INT_MAX - kPadding) return -1;
    std::vector<stbi_uc> input(in.begin(), in.end());
    input.resize(in.size() + kPadding, 0);
    stbi__zbuf z;
    z.zbuffer = input.data();
    z.zbuffer_end = input.data() + input.size();
    if (!stbi__do_zlib(&z, reinterpret_cast<char*>(out.data()), static_cast<int>(out.size()), 0, 0))
        return -1;
    const uint64_t bitsUsed = uint64_t(z.zbuffer - input.data()) * 8 - uint64_t(z.num_bits);
    if (z.zbuffer == z.zbuffer_end || bitsUsed > uint64_t(in.size()) * 8) return -1;
    return static_cast<int>(z.zout - z.zout_start);
}
