// Writes the sample installation: a small installation of the original game's
// layout, made entirely by this project, for the run command and the
// end-to-end tests.
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/writers/SampleInstall.h"

int main(int argc, char** argv) {
    // --update: over an earlier installation, the player's options, Prefs.txt
    // and key configuration stay as they are.
    const bool update = argc == 3 && std::strcmp(argv[1], "--update") == 0;
    if (argc != 2 && !update) {
        std::fprintf(stderr, "usage: make_sample_install [--update] FOLDER\n");
        return 2;
    }
    try {
        writers::WriteSampleInstallation(argv[argc - 1], update);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_install: %s\n", e.what());
        return 1;
    }
    return 0;
}
