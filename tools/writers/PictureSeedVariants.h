#pragma once
// Small pictures in the variants the picture decoders accept, for the fuzz
// seeds of the picture and texture targets: PNG interlaced, of 16-bit
// samples, of palette colours and in several image data chunks; JPEG
// progressive, with restart markers and arithmetic-coded; BMP stored
// top-down, RLE4, RLE8, with bit fields and with a huge palette count; and
// pictures whose decode once cost far more than the picture: many scans, and
// image data that inflates to gigabytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace writers {

struct PictureSeed {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct JpegScan {
    std::vector<int> components;  // indices into the frame's, 0 first
    int ss, se, ah, al;           // spectral selection and successive approximation
};

// A JPEG of made-up coefficients, every component sampled 1:1, coded in the
// scans given (a sequential frame takes scans of 0-63 with no approximation).
std::vector<uint8_t> WriteJpeg(int width, int height, int components, bool progressive,
                               const std::vector<JpegScan>& scans, int restartInterval = 0);
// A progressive script in the manner of the usual encoders': DC in two steps,
// AC in bands at point transforms of 2 and 1, refined down to 0.
std::vector<JpegScan> ProgressiveScans(int components);
// A JPEG whose frame is followed by the same scan, empty, again and again, as
// a few bytes could make the decoder visit the whole picture a thousand
// times: all components together from 0 to 63 (sequential) or the first
// component's AC coefficients (progressive, behind one DC scan).
std::vector<uint8_t> JpegOfEmptyScans(int width, int height, int components, bool progressive, int scans);
// A PNG of 8-bit grey whose image data inflates to inflatedBytes zero bytes,
// about a thousand to each byte of the file.
std::vector<uint8_t> PngInflatingTo(int width, int height, bool interlaced, uint64_t inflatedBytes);

// Files whose pixel data is missing or costs far more than it yields:
// a valid 64 x 64 JPEG followed by `units` 21-byte Huffman tables whose
// symbols are FF C4 FF FF; a 1 x 1 grey PNG whose data is `blocks` empty
// deflate blocks (fixed or of their own codes) before the one that holds its
// row; a 1 x 1 RLE8 or RLE4 BMP of `runs` runs of 255 pixels all on its
// first row; a JPEG of a frame header and nothing else; a BMP's headers
// without its rows.
std::vector<uint8_t> JpegTrailedByTables(int units);
std::vector<uint8_t> PngOfEmptyBlocks(uint64_t blocks, bool dynamic);
std::vector<uint8_t> RleRunsOnFirstRow(bool rle4, uint64_t runs);
std::vector<uint8_t> JpegFrameOnly(int width, int height, bool progressive);
std::vector<uint8_t> BmpWithoutRows(int width, int height, uint16_t bitCount);
// A JPEG of nothing but Huffman tables, about `bytes` of them, and no frame:
// its start, then table segments of as many AC tables of two 1-bit codes as
// a segment holds (3,449 of 19 bytes). A decoder that builds every table it
// meets before it finds no frame spends about 0.1 s a megabyte on it.
std::vector<uint8_t> JpegOfTablesOnly(size_t bytes);

std::vector<PictureSeed> PngSeedVariants();
std::vector<PictureSeed> JpegSeedVariants();
std::vector<PictureSeed> BmpSeedVariants();
// The packed form over bitmaps of each kind its block may hold: plain of 1 to
// 32 bits a pixel, top-down, RLE8 and RLE4, and a 640 x 480 menu screen.
std::vector<PictureSeed> PackedBmpSeedVariants();

// Writes each variant into FOLDER/<target>/ for the targets that read its kind.
void WritePictureSeedVariants(const std::filesystem::path& folder);

}  // namespace writers
