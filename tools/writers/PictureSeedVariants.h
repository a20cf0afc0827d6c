#pragma once
// Small pictures in the variants the picture decoders accept, for the fuzz
// seeds of the picture and texture targets: PNG interlaced, of 16-bit
// samples, of palette colours and in several image data chunks; JPEG
// progressive, with restart markers and arithmetic-coded; BMP stored
// top-down, RLE4, RLE8, with bit fields and with a huge palette count; and
// pictures whose decode once cost far more than the picture: many scans, and
// image data that inflates to gigabytes.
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

std::vector<PictureSeed> PngSeedVariants();
std::vector<PictureSeed> JpegSeedVariants();
std::vector<PictureSeed> BmpSeedVariants();

// Writes each variant into FOLDER/<target>/ for the targets that read its kind.
void WritePictureSeedVariants(const std::filesystem::path& folder);

}  // namespace writers
