/*
 * Cuts text files into lines and lines into tokens, working in buffers the caller owns.
 * ReadTextLine advances the stream one line per call; the other scanners work on text already in
 * memory. NextToken reports where it stopped, so a caller can resume from there, and FindKeyword
 * turns a word into a table index.
 */
#include "app/core/TextTokens.h"

#include <cstring>

#include "app/core/FileStream.h"
#include "base/CaseBlind.h"

int FindKeyword(const char* word, const char* const* table, uint16_t count) {
    if (word == nullptr || table == nullptr) return -1;
    for (int i = 0; i < count; ++i) {
        // Null entries are passed over but still count, so the index returned is the real table
        // position.
        if (table[i] != nullptr && EqualsNoCase(word, table[i])) return i;
    }
    return -1;
}

bool NextToken(const char* text, char* buffer, const char* startChars, const char* delimiters, uint16_t size,
               const char** end) {
    if (text == nullptr) return false;
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '\0') return false;
    const char* start = text;
    if (startChars != nullptr) {
        start = std::strpbrk(text, startChars);
        if (start == nullptr) return false;
    }
    const char* delimiter = delimiters != nullptr ? std::strpbrk(start, delimiters) : nullptr;
    int length =
        delimiter != nullptr ? static_cast<int>(delimiter - start) : static_cast<int>(std::strlen(start));
    if (delimiter == nullptr && end != nullptr) *end = nullptr;
    // With size 8, seven characters fit beside the terminator; an overlong delimited token leaves
    // *end untouched.
    if (length > static_cast<int>(size) - 1) return false;
    if (delimiter != nullptr && end != nullptr) *end = delimiter;
    // An empty token fails with *end already on its delimiter, so the caller can still step past
    // it.
    if (length == 0) return false;
    std::memcpy(buffer, start, length);
    buffer[length] = '\0';
    return true;
}

int ReadTextLine(FileStream& file, char* buffer, size_t bufferSize) {
    if (buffer == nullptr || bufferSize == 0) return -1;
    size_t stored = 0;
    bool lineEnd = false;
    char c;
    while (file.Read(&c, 1) == 1) {
        if (c == '\r' || c == '\n') {
            lineEnd = true;
            break;
        }
        if (c == '\0') continue;
        // Past the buffer's room the rest of the line is read and dropped, so
        // the next call starts on the next line.
        if (stored < bufferSize - 1) buffer[stored++] = c;
    }
    buffer[stored] = '\0';
    // An empty line gives 0, and a last line without a line end is still returned.
    if (stored == 0 && !lineEnd) return -1;
    return static_cast<int>(stored);
}

const char* FindCharAfterBlanks(const char* text, const char* set) {
    if (text == nullptr || *text == '\0' || set == nullptr || *set == '\0') return nullptr;
    for (const char* p = text; *p != '\0'; ++p) {
        // Tested before the blank check, so a blank can itself be the character sought.
        if (*p == set[0]) return p;
        if (*p != ' ' && *p != '\t') return nullptr;
    }
    return nullptr;
}

const char* SkipPastChar(const char* text, const char* set) {
    const char* p = FindCharAfterBlanks(text, set);
    return p != nullptr ? p + 1 : nullptr;
}

bool IsCommentLine(const char* text) {
    return text != nullptr && text[0] == '#';
}
