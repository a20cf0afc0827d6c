// Writes the JPEG menu picture that costs the most to decode of those the
// picture checks let through: 16,384 x 1,024 pixels of four components, its
// scans visiting each block 32 times, in a few hundred bytes. With slow-path,
// a picture of 1,024 x 1,024 that counts as small enough to decode at once but
// sends the decoder down its slowest path for every coefficient. With padded,
// a picture of 8 x 8 padded to 60 MB with comments.
//   largest_jpeg FILE [slow-path|padded]
#include <cstdio>
#include <cstring>

#include "tests/support/HostilePictures.h"
#include "tools/writers/PictureSeedVariants.h"
#include "tools/writers/TempDir.h"

int main(int argc, char** argv) {
    const char* kind = argc == 3 ? argv[2] : "";
    if (argc < 2 || argc > 3 ||
        (argc == 3 && std::strcmp(kind, "slow-path") != 0 && std::strcmp(kind, "padded") != 0)) {
        std::fprintf(stderr, "usage: largest_jpeg FILE [slow-path|padded]\n");
        return 2;
    }
    // A DC scan of the four components, then 28 AC scans of the first.
    const auto jpeg = std::strcmp(kind, "slow-path") == 0 ? hostile::SlowPathJpeg(1024, 1024)
                      : std::strcmp(kind, "padded") == 0
                          ? hostile::CommentPaddedJpeg(size_t(60) << 20)
                          : writers::JpegOfEmptyScans(16384, 1024, 4, true, 28);
    writers::WriteFileBytes(argv[1], jpeg.data(), jpeg.size());
    return 0;
}
