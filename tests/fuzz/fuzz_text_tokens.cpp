// Scans arbitrary text the way the configuration and list readers do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/PathString.h"
#include "app/core/TextTokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The copy adds the terminating zero that the raw input lacks; a zero byte inside the input
    // ends the line early.
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* line = text.c_str();

    char token[16];
    const char* end = line;
    for (const char* p = line; p != nullptr && NextToken(p, token, nullptr, " =\t", sizeof token, &end);) {
        // A null end must stop the walk before the step past it.
        if (end == nullptr || end == p) break;
        p = end + 1;
    }
    NextToken(line, token, "\"[", "]\"", sizeof token, &end);

    char field[8];
    const char* next = line;
    for (int i = 0; i < 64 && next != nullptr && NextTabField(next, field, sizeof field, &next) >= 0; ++i) {
    }

    SkipPastChar(line, "=");
    IsCommentLine(line);
    const char* table[] = {"HomeTeam", "AwayTeam", "Environment"};
    FindKeyword(line, table, 3);
    // Empty text is passed as null, so that constructor case runs too.
    PathString s(line[0] != '\0' ? line : nullptr);
    // The appended text is the string's own buffer, so source and destination overlap.
    s.Append(s.Length(), s.c_str());
    return 0;
}
