#include "app/shell/CommandLine.h"

#include <cstring>
#include <utility>

#include "app/core/AppContext.h"

namespace {
// A word the switch reader takes whole: a dash and one of its letters.
bool IsSwitchWord(const char* word) {
    return word[0] == '-' && word[1] != '\0' && std::strchr("bfmsw", word[1]) && word[2] == '\0';
}
}  // namespace

ParsedCommandLine BuildCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    std::string& line = parsed.line;
    const char* stray = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-sim") == 0) {
            SimWords words = ParseSimArguments(argc - i - 1, argv + i + 1);
            if (words.options.filled) parsed.sim = std::move(words.options);
            if (words.taken > 0) i += words.taken < argc - i - 1 ? words.taken : argc - i - 1;
            continue;
        }
        if (!stray && !IsSwitchWord(argv[i])) stray = argv[i];
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    // The switch reader stops at the first word it does not take, so in a
    // batch any word of the line but a switch is one the run would ignore.
    if (parsed.sim.filled && stray && !parsed.sim.unknownWord) parsed.sim.strayWord = stray;
    return parsed;
}

namespace {
// Tabs are not skipped: the original switch reader never did.
const char* SkipFiller(const char* p) {
    while (*p == ' ' || *p == '\r' || *p == '\n' || *p == 'x') ++p;
    return p;
}
}  // namespace

CommandSwitches ParseCommandSwitches(const char* line) {
    CommandSwitches switches;
    if (!line) return switches;
    const char* p = SkipFiller(line);
    while (*p == '-') {
        const char* next = p + 2;
        switch (p[1]) {
            case 'b':
                switches.autopilot = true;
                break;
            case 'f':
                g_FullScreen = true;
                break;
            case 'm':
                g_KeepDromeShaded = true;
                break;
            case 's':
                g_SoundOffSwitch = true;
                break;
            case 'w':
                g_FullScreen = false;
                break;
            default:
                // Reading goes on at the unknown character itself, so only a
                // filler or a second '-' lets the parsing continue.
                next = p + 1;
                break;
        }
        p = SkipFiller(next);
    }
    return switches;
}
