// Feeds arbitrary bytes to the bitmap reader (as a file and as a packed LZ
// stream), to the GIF colour-table reader, and as text to the palette
// definition and a model palette file. The reader runs under a picture's
// decode deadline, as every caller of it runs it; a reader that does not stop
// at it still stalls the run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/ImageChecks.h"
#include "base/DecodeDeadline.h"
#include "render/Bitmap.h"
#include "render/Palette.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/SmallPicture.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path& data = fuzzing::DataFolder();
        g_AppContext.modelFolder = data.string().c_str();
        return data;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::vector<uint8_t> small = fuzzing::WithSmallPicture(bytes, fuzzing::kBitmapPixels);
    {
        const ScopedDecodeDeadline deadline(kPictureDecodeBudgetNs);
        if (auto bitmap = ReadBitmapBytes(small)) ConvertToDIBitmap(*bitmap);
        std::vector<uint8_t> out(4096);
        PackedBitmapLz(bytes, out);
    }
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
