// Writes the sample installation: a small installation of the original game's
// layout, made entirely by this project, for the run command and the
// end-to-end tests.
#include <cstdio>
#include <exception>

#include "tools/writers/SampleInstall.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_install FOLDER\n");
        return 2;
    }
    try {
        writers::WriteSampleInstallation(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample_install: %s\n", e.what());
        return 1;
    }
    return 0;
}
