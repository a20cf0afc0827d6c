#include "app/shell/SimRunner.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/core/AppContext.h"

SimOptions g_SimOptions;

namespace {

// A decimal prefix; a word without digits gives 0, and a value too large for
// the type stops at its largest.
uint32_t ReadUnsignedPrefix(const char* word) {
    uint64_t value = 0;
    for (const char* p = word; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

int ReadIntPrefix(const char* word) {
    bool negative = *word == '-';
    if (*word == '-' || *word == '+') ++word;
    uint32_t magnitude = ReadUnsignedPrefix(word);
    if (negative) return magnitude > 2147483648u ? INT32_MIN : static_cast<int>(0u - magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int>(magnitude);
}

bool EndsWith(const char* word, size_t length, const char* tail) {
    size_t n = std::strlen(tail);
    return length >= n && std::strcmp(word + length - n, tail) == 0;
}

}  // namespace

int ParseSimArguments(int wordCount, char** words) {
    if (wordCount < 3) return wordCount < 0 ? 0 : wordCount;
    SimOptions options;
    options.home = words[0];
    options.away = words[1];
    options.count = ReadIntPrefix(words[2]);
    int taken = 3;
    for (; taken < wordCount && taken < 7; ++taken) {
        const char* word = words[taken];
        if (word[0] == '-') break;
        size_t length = std::strlen(word);
        if (std::strcmp(word, "shipped") == 0) {
            options.fixed = false;
        } else if (std::strcmp(word, "fixed") == 0) {
            options.fixed = true;
        } else if (length >= 4 && EndsWith(word, length, ".csv")) {
            options.output = word;
        } else if (length >= 6 && std::strncmp(word, "arena=", 6) == 0) {
            options.arena = word + 6;
        } else {
            options.seed = ReadUnsignedPrefix(word);
        }
    }
    options.filled = true;
    g_SimOptions = options;
    SetBatchMode(true);
    return taken;
}

// The matches are played once the scene and its team catalog exist; until then
// the runner says so and fails.
int RunBatchSimulation() {
    std::printf("The batch simulation (-sim) is not built yet.\n");
    return 2;
}
