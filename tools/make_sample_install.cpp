// Writes the sample installation: a small installation of the original game's
// layout, made entirely by this project, for the run command and the
// end-to-end tests.
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/writers/SampleInstall.h"

namespace {
// Goes to stdout when help is asked for and to stderr after a bad command line.
constexpr const char* kUsage =
    "usage: make_sample_install [--update] FOLDER\n"
    "Writes a sample installation of the game into FOLDER. With --update, over an\n"
    "earlier one, the player's options, Prefs.txt and key configuration stay.\n";
}  // namespace

// Returns 0 on success or help, 2 for a bad command line and 1 when the writer throws, so a script
// can tell misuse from a failed write.
int main(int argc, char** argv) {
    bool update = false;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A repeated --update fails this test, drops to the branch below and is reported as an
        // unknown option.
        if (std::strcmp(word, "--update") == 0 && !update) {
            update = true;
        } else if (word[0] == '-') {
            std::fprintf(stderr, "make_sample_install: unknown option \"%s\"\n%s", word, kUsage);
            return 2;
        } else if (!folder) {
            // The one free word is the folder; a second one ends in the usage text and exit code
            // 2.
            folder = word;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!folder) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        writers::WriteSampleInstallation(folder, update);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_install: %s\n", e.what());
        return 1;
    }
    return 0;
}
