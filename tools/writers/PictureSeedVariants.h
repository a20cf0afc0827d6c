#pragma once
// Small pictures in the variants the picture decoders accept, for the fuzz
// seeds of the picture and texture targets: PNG interlaced, of 16-bit
// samples, of palette colours and in several image data chunks; JPEG
// progressive, with restart markers and arithmetic-coded; BMP stored
// top-down, RLE4, RLE8, with bit fields and with a huge palette count.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace writers {

struct PictureSeed {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<PictureSeed> PngSeedVariants();
std::vector<PictureSeed> JpegSeedVariants();
std::vector<PictureSeed> BmpSeedVariants();

// Writes each variant into FOLDER/<target>/ for the targets that read its kind.
void WritePictureSeedVariants(const std::filesystem::path& folder);

}  // namespace writers
