/*
 * Splits the text of four symbol files into tokens and turns them into name and value rows that
 * can be searched by name or by value. The skipping and reading methods share one text and one
 * cursor, so each goes on where the last stopped, and SetText starts both over. LoadPlanSymbols
 * gathers the texts and hands them to LoadSymbolTexts, which empties the symbol rows and refills
 * them in file order. The special rows are built in the constructor and survive a reload.
 */
#include "plans/PlanParser.h"

#include <strings.h>

#include <cstdio>

#include "app/core/FileStream.h"
#include "behaviours/base/PlanError.h"

namespace {

constexpr const char* kTooLarge = "This plan file is too large.  Why not break it up into separate plans?\n";

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Judges by the first character alone, so a token such as 3DX counts as a number; an empty token
// does not.
bool IsNumber(const std::string& token) {
    const char c = token.empty() ? 0 : token[0];
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

PlanParser::PlanParser() {
    m_special = {{"_BROADCAST_", 0xFFFF},
                 {"_STRAIGHTAHEAD_", static_cast<int32_t>(0xABCDABCD)},
                 {"_TEMPORARILY_", static_cast<int32_t>(0xABCDABCC)},
                 {"_MESSAGE_DATA_", static_cast<int32_t>(0xABCDABCE)},
                 {"_NO_BEH_CHANGE_", static_cast<int32_t>(0xABCDABCB)},
                 {"_PREVIOUS_BEH_", static_cast<int32_t>(0xABCDABCA)}};
    // Adds "_0_" through "_50_", each standing for its own number.
    for (int n = 0; n <= 50; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "_%d_", n);
        m_special.push_back({name, n});
    }
}

void PlanParser::SetText(std::string_view text) {
    // Checked before anything changes, so a refused text leaves the old one in place. The longest
    // text accepted is 79998 characters.
    if (text.size() >= kTextCapacity - 1) throw PlanError(kTooLarge);
    m_text.assign(text);
    m_cursor = 0;
}

bool PlanParser::IsSeparator(std::size_t at) const {
    const char c = m_text[at];
    return c == '\t' || c == ' ' || c == ',' || c == '&';
}

bool PlanParser::AtCommentStart() const {
    if (AtEnd()) return false;
    const char c = m_text[m_cursor];
    if (c == '(' || c == '#') return true;
    // A block comment is handled like a line comment: the skip ends with the line, not at a
    // closing mark.
    return c == '/' && m_cursor + 1 < m_text.size() &&
           (m_text[m_cursor + 1] == '/' || m_text[m_cursor + 1] == '*');
}

void PlanParser::SkipSeparators() {
    while (!AtEnd() && IsSeparator(m_cursor)) ++m_cursor;
}

void PlanParser::SkipLine() {
    while (!AtEnd() && !IsLineEnd(m_text[m_cursor])) ++m_cursor;
    // Lets "\r\n" pass as one line end; without this step the loop below would stop at the '\r'
    // and the cursor would never reach the next line.
    if (!AtEnd() && m_text[m_cursor] == '\r') ++m_cursor;
    while (!AtEnd() && m_text[m_cursor] != '\r') {
        if (m_text[m_cursor++] == '\n') break;
    }
}

std::string PlanParser::ReadToken() {
    for (;;) {
        SkipSeparators();
        std::string token;
        bool brace = false;
        while (!AtEnd()) {
            if (IsSeparator(m_cursor)) {
                SkipSeparators();
                break;
            }
            if (AtCommentStart() || IsLineEnd(m_text[m_cursor])) {
                SkipLine();
                break;
            }
            // A brace that ends a token stays unread: "B}" gives "B" now and "}" on the next call.
            if (m_text[m_cursor] == '}') {
                brace = true;
                break;
            }
            // A longer token is cut; the rest of it is passed over.
            if (token.size() < kMaxToken) token += m_text[m_cursor];
            ++m_cursor;
        }
        if (token.empty() && brace) {
            ++m_cursor;
            return "}";
        }
        // A blank or comment line yields no token and the loop goes round again, so an empty
        // result means the end of the text.
        if (!token.empty() || AtEnd()) return token;
    }
}

void PlanParser::AddSymbol(std::string name, int32_t value) {
    // Rows past the limit are dropped without an error.
    if (m_symbols.size() >= kMaxSymbols) return;
    // The prefix counts towards the 35 characters, so "id_SND_" leaves 28 for the sound's own
    // name.
    if (name.size() > kMaxName) name.resize(kMaxName);
    m_symbols.push_back({std::move(name), value});
}

void PlanParser::LoadSymbolTexts(const std::array<std::optional<std::string>, 4>& files) {
    m_symbols.clear();
    if (files[0]) SetText(*files[0]);
    while (!AtEnd() && m_text[m_cursor] != '{') ++m_cursor;
    while (!AtEnd()) {
        ++m_cursor;  // past the "{"
        // Numbering restarts at each opening brace: "{ A, B } { C }" gives A 0, B 1 and C 0.
        int32_t value = 0;
        for (;;) {
            std::string token = ReadToken();
            if (token == "}" || token.empty()) break;
            AddSymbol(std::move(token), value++);
        }
        while (!AtEnd() && m_text[m_cursor] != '{') ++m_cursor;
    }

    if (files[1]) SetText(*files[1]);
    int32_t value = 0;
    // The first line of the animation list is passed over before any name is read.
    SkipLine();
    while (!AtEnd()) {
        std::string token = ReadToken();
        if (token.empty()) break;
        if (StartsWith(token, "AA_")) {
            AddSymbol(std::move(token), value++);
        } else {
            SkipLine();
        }
    }

    if (files[2]) SetText(*files[2]);
    value = 0;
    while (!AtEnd()) {
        if (AtCommentStart()) SkipLine();
        std::string token = ReadToken();
        if (token.empty()) break;
        // A numeric token takes the rest of its line with it and uses up no sound number.
        if (IsNumber(token)) {
            SkipLine();
        } else {
            AddSymbol("id_SND_" + token, value++);
        }
    }

    if (files[3]) SetText(*files[3]);
    value = 0;
    while (!AtEnd()) {
        if (!AtCommentStart()) {
            std::string token = ReadToken();
            if (!token.empty()) AddSymbol("id_TXT_" + token, value++);
        }
        SkipLine();
    }
}

PlanSymbolRow PlanParser::LookupSymbol(std::string_view name) const {
    // Special names must match in exact case and win over the symbols, which ignore case. Among
    // equal names the first row added is returned; an unknown name gives an empty name and -1.
    for (const PlanSymbolRow& row : m_special) {
        if (row.name == name) return row;
    }
    for (const PlanSymbolRow& row : m_symbols) {
        if (row.name.size() == name.size() && strncasecmp(row.name.c_str(), name.data(), name.size()) == 0)
            return row;
    }
    return {};
}

// Values repeat, since each enumeration and list counts from 0, so the prefix selects the group
// and the first row that fits wins. The pointer leads into m_symbols and must not be kept across a
// reload.
const PlanSymbolRow* PlanParser::FindSymbolByValue(int32_t value, std::string_view prefix) const {
    for (const PlanSymbolRow& row : m_symbols) {
        if (row.value == value && row.name.size() >= prefix.size() &&
            strncasecmp(row.name.c_str(), prefix.data(), prefix.size()) == 0)
            return &row;
    }
    return nullptr;
}

void LoadPlanSymbols(PlanParser& parser) {
    std::array<std::optional<std::string>, 4> files;
    const char* paths[] = {"Data\\enumIDs.h", "Data\\AnimData\\Animassm.txt", "Data\\Sndfiles.lst",
                           "Data\\Infobtxt.lst"};
    for (int i = 0; i < 4; ++i) {
        FileStream file;
        file.Load(paths[i], [&](FileStream& symbols) {
            std::string text;
            char buffer[4096];
            for (std::size_t got; (got = symbols.Read(buffer, sizeof buffer)) > 0;) {
                text.append(buffer, got);
                // The same limit as in SetText, applied while reading so that an oversized file is
                // not first gathered whole.
                if (text.size() >= PlanParser::kTextCapacity - 1) throw PlanError(kTooLarge);
            }
            files[static_cast<std::size_t>(i)] = std::move(text);
        });
    }
    parser.LoadSymbolTexts(files);
}
