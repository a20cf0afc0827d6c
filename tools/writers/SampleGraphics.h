#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace writers {

// The sample palette: 256 colours (0x00RRGGBB) laid out in the game's ramps.
std::vector<uint32_t> SamplePaletteColours();

// The palette definition and its image, the splash bitmaps and a few
// front-end pictures, each in another of the formats the game reads.
void WriteSampleGraphics(const std::filesystem::path& root);

// A JPEG file of 8-bit red, green, blue pixels, rows top-down.
std::vector<uint8_t> EncodeJpegRgb(const std::vector<uint8_t>& rgb, int width, int height, int quality);

// A PNG file of 8-bit red, green, blue, alpha pixels, rows top-down.
std::vector<uint8_t> EncodePngRgba(const std::vector<uint8_t>& rgba, int width, int height);

// The data pack's controller prompt images: for each button name the
// presenter knows, a 64 x 64 PNG under its pack entry name ("prompts/...").
std::vector<std::pair<std::string, std::vector<uint8_t>>> ControllerPromptImages();

}  // namespace writers
