#pragma once
// A pass over a TrueType file before the rasteriser is given it. The
// rasteriser trusts every offset, count and index in the file; this pass reads
// what the text routines will make it read (the tables, the character map for
// the bytes 0-255, those characters' metrics, outlines and components, and the
// kerning of every pair of them), each read checked against the table it
// belongs to. A font that passes can be used without reading outside it.
#include <cstdint>
#include <span>
#include <string>

// Far above any text font; keeps every offset sum of the rasteriser, which
// works in 32-bit ints, away from overflow.
constexpr uint64_t kMaxFontBytes = 64u << 20;
// The reason given for a font over kMaxFontBytes.
constexpr const char* kFontTooLarge = "larger than any font";

// False with the reason in why when the font cannot be used safely. Outlines
// in the compact (CFF) form and font collections other than their first font
// are refused as well.
bool CheckTrueTypeFont(std::span<const uint8_t> bytes, std::string& why);
