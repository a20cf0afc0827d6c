#pragma once
// Texts of the original executable by numeric id. They are loaded at start-up
// from the text cache beside the program, "torvane_Yrra_strings.txt", which
// is first written from TORVEX.EXE's string tables when it is missing; the
// user may edit it. Texts are kept as 8-bit (ISO 8859-1) characters.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/core/FileSystem.h"

extern std::unordered_map<int32_t, std::string> g_GameTextMap;

// Fills g_GameTextMap from the cache in the program folder (which ends with a
// path separator), writing the cache from TORVEX.EXE first when it is missing.
// On failure error, when given, receives a message naming the file that is
// there but cannot be read, parsed or written; it stays empty when both the
// cache and the executable are missing.
bool LoadGameTexts(const char* folder, std::string* error = nullptr);

// The text cache is edited by hand; four thousand texts of a few lines each
// stay far below this.
constexpr uint64_t kMaxGameTextCacheBytes = 4u << 20;

// Replaces g_GameTextMap by the texts of a cache file's contents.
void ParseGameTexts(std::string_view cache);

struct StringTableTexts {
    std::map<int32_t, std::string> texts;  // UTF-8, ids 0 to 4095
    bool ok = false;
    ReadStatus fileStatus = ReadStatus::kOk;  // kOk with ok false: damaged
};
StringTableTexts ReadStringTables(const std::string& exePath);

// Writes the cache from the executable's string tables and the program's own
// texts, whole or not at all (through a temporary file beside it); false (and
// no cache left behind) when either step fails. error, when given, receives the
// message for the failure unless the executable is missing.
bool WriteGameTextsFile(const std::string& exePath, const std::string& cachePath,
                        std::string* error = nullptr);

std::string EscapeGameText(std::string_view text);
std::string UnescapeGameText(std::string_view text);
// Length of the valid UTF-8 sequence at text[i] (shortest form, no
// surrogates, at most U+10FFFF; 1 for ASCII), or 0.
size_t Utf8SequenceAt(std::string_view text, size_t i);
// UTF-8 to 8-bit characters; code points above 255 become '?'.
std::string DecodeGameTextUtf8(std::string_view utf8);
// The other way, for every text that leaves for SDL (window title, message
// boxes) or the overlay: each byte of an 8-bit game text becomes its UTF-8
// form. Messages mix game texts with file names, which are UTF-8 already, so
// a run of bytes that is valid UTF-8 is kept as it is.
std::string GameTextToUtf8(std::string_view text);

// The text of the id; an empty text when the id has none. The pointer refers
// into g_GameTextMap.
const char* FindGameText(unsigned id);

// A ring of short-lived text copies: a text fetched here stays valid until
// the ring comes round again.
class GameTextTable {
public:
    static constexpr size_t kSlotSize = 256;

    explicit GameTextTable(int slotCount);
    // A copy of the text, cut to 255 characters.
    const char* GetText(unsigned id);

private:
    int16_t m_nextSlot = 0;
    std::vector<std::array<char, kSlotSize>> m_slots;
    int16_t m_slotCount;
};
