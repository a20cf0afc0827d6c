// Feeds arbitrary bytes to the bitmap reader (as a file and as a packed LZ
// stream), to the GIF colour-table reader, and as text to the palette
// definition and a model palette file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "render/Bitmap.h"
#include "render/Palette.h"

namespace {

struct Ended {};

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        char pattern[] = "/tmp/yrra-fuzz-bitmap-XXXXXX";
        std::filesystem::path p = mkdtemp(pattern);
        g_AppContext.dataFolder = (p.string() + "/").c_str();
        g_AppContext.modelFolder = p.string().c_str();
        g_AppContext.SetMessageSink([](const char*) {});
        g_AppContext.SetEndProcess([](int) { throw Ended{}; });
        return p;
    }();
    return folder;
}

void Write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (auto bitmap = ReadBitmapBytes(bytes)) ConvertToDIBitmap(*bitmap);
    std::vector<uint8_t> out(4096);
    PackedBitmapLz(bytes, out);
    PaletteEntry colours[256];
    ReadGifColourTable(bytes, colours);

    const auto& folder = Folder();
    Write(folder / "Custom.pal", data, size);
    Write(folder / "model.wbp", data, size);
    CGPalette palette(CGPalette::NoDefinition{});
    try {
        palette.ReadDefinition();
    } catch (const Ended&) {
    }
    palette.LoadPaletteEntries("model", (size & 1) != 0);
    return 0;
}
