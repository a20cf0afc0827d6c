#pragma once
#include <cstddef>
#include <cstdint>

class FileStream;

// Small scanners for the original game's text files (configuration, team and
// list files). Their rules for blanks, delimiters and line ends decide how those
// files are understood.

// Index of the first table entry equal to word without regard to ASCII case; -1 when none.
int FindKeyword(const char* word, const char* const* table, uint16_t count);

// Copies the next token of text into buffer (size bytes). Leading blanks and tabs
// are skipped; with startChars given the token begins at the first of them. The
// token runs to the first of the delimiters, where *end is set, or to the end of
// the text (*end = null). False when there is no token, it is empty, or it does
// not fit size - 1 characters (then nothing is copied).
bool NextToken(const char* text, char* buffer, const char* startChars, const char* delimiters, uint16_t size,
               const char** end);

// Reads one line: a CR or an LF ends it (only that one character is consumed, so
// CR LF gives the line and then an empty line); zero bytes are skipped. Returns
// the characters stored, or -1 at the end of the file. A line longer than
// bufferSize - 1 is cut and the rest of it up to its line end is skipped.
int ReadTextLine(FileStream& file, char* buffer, size_t bufferSize);

// The position of set's first character when only blanks and tabs precede it in text; else null.
const char* FindCharAfterBlanks(const char* text, const char* set);
inline char* FindCharAfterBlanks(char* text, const char* set) {
    return const_cast<char*>(FindCharAfterBlanks(static_cast<const char*>(text), set));
}

// Just behind the character FindCharAfterBlanks finds; else null.
const char* SkipPastChar(const char* text, const char* set);
inline char* SkipPastChar(char* text, const char* set) {
    return const_cast<char*>(SkipPastChar(static_cast<const char*>(text), set));
}

bool IsCommentLine(const char* text);
