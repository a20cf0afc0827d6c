// Feeds arbitrary bytes to the bitmap reader (as a file and as a packed LZ
// stream), to the GIF colour-table reader, and as text to the palette
// definition and a model palette file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "base/BoundedReader.h"
#include "base/LittleEndian.h"
#include "render/Bitmap.h"
#include "render/Palette.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path& data = fuzzing::DataFolder();
        g_AppContext.modelFolder = data.string().c_str();
        return data;
    }();
    return folder;
}

// The readers walk a picture pixel by pixel, so a large one costs milliseconds
// that reach nothing a small one does not (the seeds are 640 x 480 menu
// screens, read at a few a second). A declared picture is cut down to this
// many pixels, height first: a seed is then read as its top rows.
constexpr int64_t kMaxPixels = 4096;

std::vector<uint8_t> WithSmallPicture(std::span<const uint8_t> bytes) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    BoundedReader in(bytes);
    const uint64_t header = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? 14 : 0;
    const bool core = in.U32At(header) == 12;
    int64_t width = core ? in.U16At(header + 4) : static_cast<int32_t>(in.U32At(header + 4));
    int64_t height = core ? in.U16At(header + 6) : static_cast<int32_t>(in.U32At(header + 8));
    if (!in.Ok()) return copy;  // too short to declare a picture
    width = std::clamp<int64_t>(width, -kMaxPixels, kMaxPixels);
    const int64_t rows = kMaxPixels / std::max<int64_t>(1, std::abs(width));
    height = std::clamp(height, -rows, rows);
    if (core) {
        StoreLe16(copy, header + 4, static_cast<uint16_t>(width));
        StoreLe16(copy, header + 6, static_cast<uint16_t>(height));
    } else {
        StoreLe32(copy, header + 4, static_cast<uint32_t>(width));
        StoreLe32(copy, header + 8, static_cast<uint32_t>(height));
    }
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::vector<uint8_t> small = WithSmallPicture(bytes);
    if (auto bitmap = ReadBitmapBytes(small)) ConvertToDIBitmap(*bitmap);
    std::vector<uint8_t> out(4096);
    PackedBitmapLz(bytes, out);
    PaletteEntry colours[256];
    ReadGifColourTable(bytes, colours);

    Folder();
    fuzzing::WriteDataFile("Custom.pal", data, size);
    fuzzing::WriteDataFile("model.wbp", data, size);
    CGPalette palette(CGPalette::NoDefinition{});
    try {
        palette.ReadDefinition();
    } catch (const fuzzing::FuzzEnded&) {
    }
    palette.LoadPaletteEntries("model", (size & 1) != 0);
    return 0;
}
