// Writes the JPEG menu picture that costs the most to decode of those the
// picture checks let through: 16,384 x 1,024 pixels of four components, its
// scans visiting each block 32 times, in a few hundred bytes.
//   largest_jpeg FILE
#include <cstdio>

#include "tools/writers/PictureSeedVariants.h"
#include "tools/writers/TempDir.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: largest_jpeg FILE\n");
        return 2;
    }
    // A DC scan of the four components, then 28 AC scans of the first.
    const auto jpeg = writers::JpegOfEmptyScans(16384, 1024, 4, true, 28);
    writers::WriteFileBytes(argv[1], jpeg.data(), jpeg.size());
    return 0;
}
