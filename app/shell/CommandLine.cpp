#include "app/shell/CommandLine.h"

#include <cstring>

#include "app/core/AppContext.h"
#include "app/shell/SimRunner.h"

bool g_AutopilotRequested = false;

std::string BuildCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-sim") == 0) {
            int taken = ParseSimArguments(argc - i - 1, argv + i + 1);
            if (taken > 0) i += taken < argc - i - 1 ? taken : argc - i - 1;
            continue;
        }
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    if (IsBatchMode()) line += " -w -s";
    return line;
}

namespace {
// Tabs are not skipped: the original switch reader never did.
const char* SkipFiller(const char* p) {
    while (*p == ' ' || *p == '\r' || *p == '\n' || *p == 'x') ++p;
    return p;
}
}  // namespace

void ParseCommandSwitches(const char* line) {
    if (!line) return;
    const char* p = SkipFiller(line);
    while (*p == '-') {
        const char* next = p + 2;
        switch (p[1]) {
            case 'b':
                g_AutopilotRequested = true;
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
}
