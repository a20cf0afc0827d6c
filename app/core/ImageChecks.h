#pragma once
// Checks made on picture files before the decoder sees them, and the size
// check every picture loader makes before it allocates for a picture. The
// loaders reach the decoder through app/core/PictureDecode.h, which makes
// these checks under the calling thread's deadline.
#include <cstdint>
#include <span>
#include <string>

// The kinds of picture the decoder is built for. The decoder picks the kind
// from a file's first bytes, whatever its name, so each loader names the kinds
// its files come in and any other is refused before the decoder sees it.
enum PictureKind : unsigned {
    kJpegPicture = 1u,
    kPngPicture = 2u,
    kBmpPicture = 4u,
};

// The most bytes a picture may take once decoded: 4096 x 4096 pixels of 4 bytes.
constexpr int64_t kMaxDecodedPictureBytes = int64_t(64) << 20;
// The most pixels on a side of a model texture, on either renderer, and of a
// texture in the image browser. The game's textures are a few hundred pixels
// on a side and the models show them smaller still; the main thread decodes
// them as a match is set up, and a 32-bit texture of 1,024 x 1,024 decodes in
// well under 0.1 s where one of 4,096 x 4,096 held it for over a second.
constexpr int kMaxTextureSide = 1024;
// The most pixels on a side of a HUD sprite. The HUD is laid out for 480 lines
// and a 640-pixel width; a sprite is read and run-length coded on the main
// thread as a match is set up, which took seconds at 8,192 a side.
constexpr int kMaxHudSpriteSide = 1024;
// The most pixels on a side of a menu picture or another bitmap of the front end.
constexpr int kMaxMenuPictureSide = 16384;

// The most CPU time one picture's decode may take on a thread that must go on
// (the main thread above all), checked by the decoders as they work. An
// ordinary picture the game shows at once decodes in a few milliseconds; past
// this the window would visibly stall, so the picture is refused as damaged.
constexpr uint64_t kPictureDecodeBudgetNs = 250'000'000;
// The words a loader logs for a picture whose decode ran out of its time.
std::string DecodeTimeFault(uint64_t budgetNs);

// The most bytes the file of a picture of at most maxSide pixels a side takes:
// 4 bytes a pixel (32-bit pixels, or the most run-length data the bitmap
// reader takes), its rows' ends, and room for its headers and colour table.
// A larger file is refused before it is read.
constexpr uint64_t MostPictureFileBytes(int maxSide) {
    const uint64_t side = uint64_t(maxSide > 0 ? maxSide : 0);
    return side * side * 4 + side * 8 + (uint64_t(64) << 10);
}

// Why a picture of width x height pixels should not be decoded, or empty: a
// side of no pixels or fewer, a side longer than maxSide, or more than
// kMaxDecodedPictureBytes at bytesPerPixel. Sides are taken as the file gives
// them: a loader that takes rows stored top-down passes the height's magnitude.
std::string PictureSizeFault(int64_t width, int64_t height, int64_t bytesPerPixel, int64_t maxSide);

// Why the decoder should not be given these bytes as a picture of one of the
// kinds (PictureKind bits), or empty. Refused: more bytes than the decoder
// counts; data of another kind; a JPEG Huffman table of more than 256 codes,
// which the decoder would store past the end of its tables; a PNG
// chunk that claims more bytes than the file holds (the decoder grows its
// buffer by the length claimed before it finds the bytes missing); a header
// the decoder cannot read, or reads as another size than the one read here;
// a size PictureSizeFault refuses, the height of a top-down BMP taken as its
// magnitude; and a JPEG whose scans would have the decoder visit its blocks
// more often than ordinary encoders' files do (a sequential frame coding a
// component twice, a progressive one visiting more than 32 blocks per block
// of the picture) or that defines more than 256 Huffman tables. The decoder
// allocates for the size a header declares before it reads the pixels, and
// works through every block of every scan whatever the scan holds, so a few
// damaged bytes could ask for gigabytes or minutes. Also refused, as damaged,
// pictures without their pixel data, which the decoder would make into blank
// pictures of the full size: a JPEG with no scan, and a BMP that holds less
// than half of its rows. A JPEG is walked once, segment by segment, as the
// decoder walks it, so the check costs no more than the bytes it reads.
// Every picture goes through this before the decoder sees it. The checks ask
// the calling thread's deadline as they walk a file, and one whose time runs
// out is refused with kChecksOutOfTime. (Defined with the decoder's door,
// which supplies its header reader.)
std::string DecoderInputFault(std::span<const uint8_t> bytes, unsigned kinds, int maxSide);

// The same as a yes or no.
bool PictureFitsDecoder(std::span<const uint8_t> bytes, unsigned kinds, int maxSide);

inline constexpr const char* kChecksOutOfTime = "its checks ran out of time";

// The decoder's own reading of a header's size, for the checks to compare with theirs.
using DecoderHeaderReader = bool (*)(std::span<const uint8_t> bytes, int* width, int* height);

// What DecoderInputFault reads of a picture: why it is refused (empty when it
// is not), and the size the checks let through, the height of a top-down BMP
// as its magnitude. readHeader is called only once the file's tables and
// segments are known to be few.
struct CheckedPicture {
    std::string fault;
    int64_t width = 0;
    int64_t height = 0;
};
CheckedPicture CheckDecoderInput(std::span<const uint8_t> bytes, unsigned kinds, int maxSide,
                                 DecoderHeaderReader readHeader);
