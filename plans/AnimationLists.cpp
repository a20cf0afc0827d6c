#include "plans/AnimationLists.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/FileStream.h"
#include "app/core/PathString.h"
#include "app/core/TextTokens.h"
#include "geometry/anim/AnimLibrary.h"

namespace {

constexpr int kListCount = 4;
constexpr const char* kListNames[kListCount] = {"HitAnims.lst", "ChkAnims.lst", "JmpAnims.lst",
                                                "ThrAnims.lst"};

using RowNames = char[kHitDirections][kAnimationListNameMax + 1];

[[noreturn]] void ListUnreadable() {
    g_AppContext.ReportError("Error reading Animation List file.\n");
}

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The next row of one list as exactly seven names split at any whitespace.
void ReadRow(FileStream& file, RowNames& names) {
    // One byte beyond the line's room tells a line that was cut.
    char line[kAnimationListLineMax + 2];
    int length;
    // The lists come with CR LF line ends, which give an empty line between
    // two rows here.
    do {
        length = ReadTextLine(file, line, sizeof line);
    } while (length == 0);
    if (length < 0 || length > kAnimationListLineMax) ListUnreadable();

    int count = 0;
    const char* p = line;
    for (;;) {
        while (*p != '\0' && IsBlank(*p)) ++p;
        if (*p == '\0') break;
        const char* start = p;
        while (*p != '\0' && !IsBlank(*p)) ++p;
        const size_t size = static_cast<size_t>(p - start);
        if (count == kHitDirections || size > kAnimationListNameMax) ListUnreadable();
        std::memcpy(names[count], start, size);
        names[count][size] = '\0';
        ++count;
    }
    if (count != kHitDirections) ListUnreadable();
}

void ReadRows(const AnimLibrary* library, FileStream* files, const std::string* paths) {
    for (int row = 0; row < kHitSpeedClasses; ++row) {
        RowNames names[kListCount];
        for (int i = 0; i < kListCount; ++i) {
            // A row that cannot be read is reported with the list it is in.
            ReportLocation where(paths[i]);
            ReadRow(files[i], names[i]);
        }
        for (int column = 0; column < kHitDirections; ++column) {
            const int index = library ? library->FindAssemblyIndex(names[0][column]) : -1;
            g_HitAnimationIds[row][column] = static_cast<int16_t>(index);
        }
    }
}

}  // namespace

void ReadAnimationLists(const AnimLibrary* library) {
    FileStream files[kListCount];
    std::string paths[kListCount];
    // The lists are read row by row together: each is loaded inside the
    // load of the one before, so that all are open while their rows are read.
    std::function<void(int)> loadFrom = [&](int i) {
        if (i == kListCount) return ReadRows(library, files, paths);
        const PathString path = MakeDataPath(g_AppContext.dataFolder, kListNames[i]);
        paths[i] = ToForwardSlashPath(path.c_str());
        bool inner = false;
        files[i].Load(path.c_str(), [&](FileStream&) {
            inner = true;
            loadFrom(i + 1);
        });
        if (files[i].OpenStatus() != ReadStatus::kOk) {
            ReportLocation where(paths[i]);
            g_AppContext.ReportError("Error opening Animation List files.\n");
        }
        if (!inner) loadFrom(i + 1);
    };
    loadFrom(0);
}
