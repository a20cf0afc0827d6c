/*
 * Supplies the game's texts by number from an editable text cache, which is made from the
 * executable's string tables when it is missing. LoadGameTexts drives this: WriteGameTextsFile
 * extracts and escapes the strings as UTF-8, then ParseGameTexts reads them back into
 * g_GameTextMap as one byte a character. FindGameText and GameTextTable serve lookups from that
 * map, so loading has to come first; before it each text is empty. GameTextToUtf8 converts the
 * other way, from the map's bytes to UTF-8.
 */
#include "app/core/GameText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/core/FileSystem.h"
#include "app/core/PathString.h"
#include "app/core/PeResources.h"
#include "base/InstallDoor.h"

// Holds decoded texts, one byte a character. FindGameText hands out pointers into it, which
// ParseGameTexts makes invalid when it clears the map.
std::unordered_map<int32_t, std::string> g_GameTextMap;

namespace {

constexpr const char* kCacheName = "torvane_Yrra_strings.txt";
constexpr const char* kExecutableName = "TORVEX.EXE";
constexpr const char* kHeaderLine1 =
    "# Torvane's text, read from TORVEX.EXE. Edit the text after each = to change it.";
constexpr const char* kHeaderLine2 =
    "# \\n is a new line and \\t a tab. Delete this file to read it from the game again.";
// Windows' RT_STRING resource type, whose blocks hold 16 strings each.
constexpr int32_t kStringTableType = 6;
// The last string of block 256: 255 * 16 + 15.
constexpr int32_t kMaxStringId = 4095;

// The program's own texts, which the original executable does not have.
constexpr int32_t kGamepadHelpId = 166;
constexpr const char* kGamepadHelp =
    "Plug in an Xbox, PlayStation or Switch controller at any time.\n\n"
    "Skate with the left stick or d-pad. A attacks, LB is a speed burst, X shoots and Y passes. "
    "Start pauses.\n\nIn the menus, A selects and B goes back. ";
constexpr int32_t kGamepadSectionHelpId = 169;
constexpr const char* kGamepadSectionHelp =
    "The [Gamepad] section of quobe.ini picks the action for each button and trigger.";

// Encodes cp in one to four bytes without checking it; 0xE9 becomes C3 A9. An unpaired surrogate
// takes the three-byte branch like any other value below 0x10000.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

// Keeps each text on one line of the cache. The backslash itself is doubled, so that a backslash
// followed by the letter n does not come back as a new line.
std::string EscapeGameText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string UnescapeGameText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text is kept as it is. Before a character other than n, r or t
        // the backslash is dropped and the character kept, which also turns a doubled backslash
        // into one.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const char next = text[++i];
        out.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next);
    }
    return out;
}

std::string DecodeGameTextUtf8(std::string_view utf8) {
    // Lenient on purpose: the cache is edited by hand, possibly in an 8-bit
    // code page. Continuation bytes are not checked, and a lead byte that is
    // not 110xxxxx or 1110xxxx opens a four-byte sequence.
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const uint8_t lead = uint8_t(utf8[i++]);
        uint32_t value;
        size_t more;
        if (lead < 0x80) {
            value = lead;
            more = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            value = lead & 0x1F;
            more = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            value = lead & 0x0F;
            more = 2;
        } else {
            value = lead & 0x07;
            more = 3;
        }
        // Input that ends inside a sequence stops the loop, and the bits gathered so far are used.
        for (; more > 0 && i < utf8.size(); --more) value = (value << 6) | (uint8_t(utf8[i++]) & 0x3F);
        // A character above 255 does not fit the map's single bytes and becomes a question mark:
        // C3 A9 gives the byte E9, while E2 80 99 gives '?'.
        out.push_back(value < 256 ? char(value) : '?');
    }
    return out;
}

// Returns the length of the well-formed UTF-8 sequence at i, or 0 when there is none. i must lie
// inside the text.
size_t Utf8SequenceAt(std::string_view text, size_t i) {
    const uint8_t lead = uint8_t(text[i]);
    size_t length;
    uint32_t value;
    if (lead < 0x80) return 1;
    // Leads C0 and C1 are left out because they could only encode values below 0x80, which belong
    // in one byte. That is why the final check needs no case for length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const uint8_t c = uint8_t(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        value = (value << 6) | (c & 0x3F);
    }
    // Refuses longer forms than needed (E0 80 80 would be 0), values past the end of Unicode (F4
    // 90 80 80 would be 0x110000) and surrogates.
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

// Accepts text that mixes both encodings: well-formed UTF-8 is copied as it stands, and each other
// byte is taken as the character of the same number. A final E9 therefore becomes C3 A9.
std::string GameTextToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceAt(text, i);
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            AppendUtf8(out, uint8_t(text[i++]));
        }
    }
    return out;
}

void ParseGameTexts(std::string_view cache) {
    g_GameTextMap.clear();
    size_t start = 0;
    while (start < cache.size()) {
        // A step of the load's budget a line; past it, the load is refused.
        if (LoadBudgetSpentBeyondStop()) return;
        size_t end = cache.find('\n', start);
        if (end == std::string_view::npos) end = cache.size();
        std::string_view line = cache.substr(start, end - start);
        // Moved on before the skips below, so that a comment or a bad line cannot hold the loop in
        // place.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        // The first equals sign splits the line, so a text may contain more of them.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // strtoul with base 0: "0x43", "67" and "0103" all name text 67.
        const std::string key(line.substr(0, eq));
        const int32_t id = int32_t(uint32_t(std::strtoul(key.c_str(), nullptr, 0)));
        // A number given twice keeps its last text. Unescaping may come before decoding because no
        // byte of a multi-byte UTF-8 sequence is a backslash.
        g_GameTextMap[id] = DecodeGameTextUtf8(UnescapeGameText(line.substr(eq + 1)));
    }
}

bool LoadGameTexts(const char* folder, std::string* error) {
    // The folder is joined to the file names as it is, so it must end in its own separator; null
    // gives names relative to the current directory.
    const std::string base = folder ? folder : "";
    const std::string cachePath = ResolveInstallPath(ToForwardSlashPath((base + kCacheName).c_str()));
    std::string overBudget;
    const auto parse = [&](const door::LoadedFile& cache) {
        ParseGameTexts(cache.Bytes());
        const LoadEnd end = cache.Budget().End();
        // A load that was stopped is not put down as a damaged cache.
        if (end != LoadEnd::kWithin && end != LoadEnd::kStopped) overBudget = cache.Budget().Reason();
    };
    ReadStatus status = door::Load(cachePath, kMaxGameTextCacheBytes, parse);
    // Only a missing cache is made anew. One that cannot be read is reported and left alone, so
    // hand edits are not overwritten.
    if (status == ReadStatus::kMissing) {
        const std::string exePath = ResolveInstallPath(ToForwardSlashPath((base + kExecutableName).c_str()));
        if (!WriteGameTextsFile(exePath, cachePath, error)) return false;
        // The new file is read back, so the first start goes through the same parsing as later
        // ones.
        status = door::Load(cachePath, kMaxGameTextCacheBytes, parse);
    }
    if (status != ReadStatus::kOk || !overBudget.empty()) {
        if (error)
            *error = std::string("Torvane Yrra cannot read its text cache: ") + kCacheName + " " +
                     (overBudget.empty() ? DescribeReadStatus(status, kMaxGameTextCacheBytes)
                                         : "is damaged: " + overBudget) +
                     ".";
        return false;
    }
    return true;
}

StringTableTexts ReadStringTables(const std::string& exePath) {
    StringTableTexts result;
    const PeResourceList resources = ReadPeResources(exePath);
    result.fileStatus = resources.fileStatus;
    if (!resources.ok) return result;
    for (const PeResourceEntry& entry : resources.entries) {
        // Blocks are numbered from 1; block 0 would give negative text numbers.
        if (entry.type != kStringTableType || entry.id == 0) continue;
        const std::vector<uint8_t>& data = entry.data;
        auto unit = [&](size_t at) { return uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8); };
        size_t pos = 0;
        for (int i = 0; i < 16; ++i) {
            // The size is tested first, since subtracting 2 from a smaller unsigned size would
            // wrap.
            if (data.size() < 2 || pos > data.size() - 2) break;
            const size_t count = unit(pos);
            const size_t first = pos + 2;
            // Moves to the next string before the skips below, because empty strings and those
            // with too high a number still take up their place in the block.
            pos = first + 2 * count;
            if (count == 0) continue;
            // Block 11, string 6 is text 10 * 16 + 6 = 166.
            const int64_t id = (int64_t(entry.id) - 1) * 16 + i;
            if (id > kMaxStringId) continue;
            // A string cut off by the end of the block keeps the units that
            // are there. The missing ones would read as 0 and end the text for
            // every reader anyway; they are not written into the cache as
            // zero bytes.
            const size_t present = std::min(count, (data.size() - first) / 2);
            std::string text;
            for (size_t k = 0; k < present; ++k) {
                uint32_t cp = unit(first + 2 * k);
                if (cp >= 0xD800 && cp <= 0xDBFF && k + 1 < present) {
                    const uint32_t low = unit(first + 2 * (k + 1));
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 +
                        // 0xF400 + 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        ++k;
                    }
                }
                AppendUtf8(text, cp);
            }
            result.texts[int32_t(id)] = std::move(text);
        }
    }
    // Means that the resources were read, not that they held any strings.
    result.ok = true;
    return result;
}

bool WriteGameTextsFile(const std::string& exePath, const std::string& cachePath, std::string* error) {
    StringTableTexts tables = ReadStringTables(exePath);
    if (!tables.ok) {
        const ReadStatus status = tables.fileStatus;
        // A missing executable also returns false, but leaves error untouched.
        if (error && status != ReadStatus::kMissing) {
            *error = std::string("Torvane Yrra cannot read its texts: ") + kExecutableName + " " +
                     (status == ReadStatus::kOk ? std::string("is damaged or is not a Windows program")
                                                : DescribeReadStatus(status, kMaxExecutableBytes)) +
                     ".";
        }
        return false;
    }
    // Set after the extraction, so these replace strings of the executable with the same numbers.
    tables.texts[kGamepadHelpId] = kGamepadHelp;
    tables.texts[kGamepadSectionHelpId] = kGamepadSectionHelp;

    // Said when the cache cannot be made: a read-only game folder or a full disk.
    auto cannotWrite = [&](int code) {
        if (error)
            *error = std::string("Torvane Yrra cannot write its text cache ") + kCacheName + " beside " +
                     kExecutableName + ": " + std::strerror(code) +
                     ". Let it write to the game folder (or free some space) and start it again.";
        return false;
    };
    std::string text = std::string(kHeaderLine1) + '\n' + kHeaderLine2 + '\n';
    for (const auto& [id, entry] : tables.texts) {
        char key[16];
        // Text 166 is written as 0x00a6=, which ParseGameTexts reads back by its 0x prefix.
        std::snprintf(key, sizeof key, "0x%04x=", unsigned(id));
        text += key + EscapeGameText(entry) + '\n';
    }
    // A cut-off cache would be read as it is on every later start; written
    // whole or not at all, a start that fails leaves the next one to try the
    // executable again.
    int writeError = 0;
    if (!WriteFileWhole(cachePath, text, &writeError)) return cannotWrite(writeError);
    return true;
}

// An unknown number gives an empty string, never null. The pointer is good only until the map's
// entry changes.
const char* FindGameText(unsigned id) {
    auto it = g_GameTextMap.find(int32_t(id));
    return it == g_GameTextMap.end() ? "" : it->second.c_str();
}

// Both members use the same limits, so the count matches the slots and fits int16_t. At least two
// slots let two texts be held at once.
GameTextTable::GameTextTable(int slotCount)
    : m_slots(size_t(std::clamp(slotCount, 2, 32767))),
      m_slotCount(int16_t(std::clamp(slotCount, 2, 32767))) {}

// Copies the text into the next slot of a ring, so a result lasts until the call that comes round
// to its slot again: with 2 slots, the third call overwrites the first text. A longer text is cut
// to kSlotSize - 1 bytes.
const char* GameTextTable::GetText(unsigned id) {
    if (m_nextSlot >= m_slotCount) m_nextSlot = 0;
    char* slot = m_slots[size_t(m_nextSlot)].data();
    const char* text = FindGameText(id);
    const size_t n = std::min(std::strlen(text), kSlotSize - 1);
    std::memcpy(slot, text, n);
    slot[n] = '\0';
    ++m_nextSlot;
    return slot;
}
