// yrra_stats: who wins a batch, and by how much; and what a change of plans,
// difficulty or data between two batches of the same seeds did to that.
//   yrra_stats A.csv... [--vs B.csv...] [--svg FILE]
// Status 0 with the report on standard output; 2 for a table that is
// damaged or does not match (named with its file and line), a usage error or
// a picture that would be written over a table; 1 when the picture cannot be
// written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/stats/BatchStats.h"
#include "app/stats/MarginsSvg.h"

namespace {

constexpr const char* kUsage =
    "usage: yrra_stats A.csv... [--vs B.csv...] [--svg FILE]\n"
    "  A.csv...      a batch's table, or the parts of a job array, joined\n"
    "  --vs B.csv... a second batch of the same seeds, compared match by match\n"
    "  --svg FILE    a picture of the home margins' distribution\n";

int Usage(const std::string& why) {
    std::fprintf(stderr, "yrra_stats: %s\n%s", why.c_str(), kUsage);
    return 2;
}

bool ReadTable(const std::vector<std::string>& files, batchstats::BatchTable& table) {
    batchstats::TableReader reader;
    batchstats::TableError error;
    for (const std::string& file : files) {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) {
            std::fprintf(stderr, "yrra_stats: %s: is a folder, not a table\n", file.c_str());
            return false;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "yrra_stats: %s: cannot be opened (%s)\n", file.c_str(),
                         std::strerror(errno));
            return false;
        }
        if (!reader.Add(in, file, error) || in.bad()) {
            if (in.bad()) error = batchstats::TableError{file, 0, "cannot be read"};
            std::fprintf(stderr, "yrra_stats: %s\n", error.Text().c_str());
            return false;
        }
    }
    if (!reader.Finish(table, error)) {
        std::fprintf(stderr, "yrra_stats: %s\n", error.Text().c_str());
        return false;
    }
    return true;
}

std::string Label(const char* side, const std::vector<std::string>& files) {
    std::string label = std::string(side) + ": " + files.front();
    if (files.size() > 1) label += " and " + std::to_string(files.size() - 1) + " more";
    return label;
}

// The table the picture would be written over: the same file (device and
// inode, whatever the spelling or the links), or for a picture not yet there,
// the same path.
const std::string* InputAt(const std::string& output, const std::vector<std::string>& inputs) {
    struct stat target {};
    const bool exists = ::stat(output.c_str(), &target) == 0;
    auto spelling = [](const std::string& path) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        return (ec ? std::filesystem::path(path) : absolute).lexically_normal();
    };
    for (const std::string& input : inputs) {
        struct stat file {};
        if (exists ? ::stat(input.c_str(), &file) == 0 && file.st_dev == target.st_dev &&
                         file.st_ino == target.st_ino
                   : spelling(input) == spelling(output))
            return &input;
    }
    return nullptr;
}

// Beside the picture first, then over it: a failed write keeps the one before.
bool WritePicture(const std::string& path, const std::string& svg) {
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
    if (file && std::fclose(file) != 0) written = false;
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    const int error = errno;
    std::remove(temporary.c_str());
    std::fprintf(stderr, "yrra_stats: %s: cannot be written (%s)\n", path.c_str(), std::strerror(error));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> before, after;
    std::string svgPath;
    bool vs = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (word == "--vs") {
            if (vs) return Usage("--vs given twice");
            vs = true;
        } else if (word == "--svg") {
            if (i + 1 >= argc) return Usage("--svg needs a file");
            if (!svgPath.empty()) return Usage("--svg given twice");
            svgPath = argv[++i];
        } else if (word.size() > 1 && word[0] == '-') {
            return Usage("unknown option " + word);
        } else {
            (vs ? after : before).push_back(word);
        }
    }
    if (before.empty()) return Usage("no table given");
    if (vs && after.empty()) return Usage("--vs needs a table");
    if (!svgPath.empty()) {
        std::vector<std::string> inputs = before;
        inputs.insert(inputs.end(), after.begin(), after.end());
        if (const std::string* input = InputAt(svgPath, inputs)) {
            std::fprintf(stderr,
                         "yrra_stats: --svg %s is the table %s: the picture would be written over it\n",
                         svgPath.c_str(), input->c_str());
            return 2;
        }
    }

    batchstats::BatchTable a, b;
    if (!ReadTable(before, a) || (vs && !ReadTable(after, b))) return 2;
    batchstats::Comparison comparison;
    batchstats::TableError error;
    if (vs && !batchstats::Compare(a, b, comparison, error)) {
        std::fprintf(stderr, "yrra_stats: %s\n", error.Text().c_str());
        return 2;
    }
    std::string report = batchstats::FormatSummary(Label("A", before), a, batchstats::Summarize(a));
    if (vs) {
        report += batchstats::FormatSummary(Label("B", after), b, batchstats::Summarize(b));
        report += "B against A: " + batchstats::FormatComparison(comparison);
    }
    std::fputs(report.c_str(), stdout);
    if (!svgPath.empty()) {
        std::vector<batchstats::PictureSide> sides{{Label("A", before), &a}};
        if (vs) sides.push_back({Label("B", after), &b});
        if (!WritePicture(svgPath, batchstats::MarginsSvg(sides))) return 1;
        std::printf("picture: %s\n", svgPath.c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
