#include "frontend/JumbotronAdList.h"

#include <cstring>

#include "app/core/AppContext.h"
#include "app/core/FileStream.h"
#include "app/core/LoadAside.h"
#include "base/StopState.h"
#include "frontend/Screen.h"
#include "geometry/RandomStream.h"

bool JumbotronAdList::Load(const char* name) {
    const PathString path = MakeDataPath(g_AppContext.dataFolder, name);
    // Read at every period's end: aside, so that the window answers and a
    // stop calls the read off.
    FileStream stream;
    RunLoadAside([&] {
        stream.Load(path.c_str(), [&](FileStream& file) {
            // Each ReadLine takes at least one byte while the file is not at its end.
            while (!file.AtEnd() && !StopRequested()) {
                const char* line = nullptr;
                if (file.ReadLine(&line) == 0 || line[0] == '#') continue;
                entries.emplace_back(line);
            }
        });
    });
    if (stream.OpenStatus() != ReadStatus::kOk)
        g_AppContext.ReportError("ERROR OPENING JUMBOTRON ADDS LIST FILE %s", name);
    return true;
}

int JumbotronAdList::Pick(char* out, size_t size) {
    if (size > 0) out[0] = '\0';
    g_RandomSeed = static_cast<uint32_t>(TheFrontEndShell().Now().seconds);
    g_RandomDrawCount = 1;
    // An empty list has nothing to show.
    if (entries.empty()) return 0;
    const uint32_t h = RandomMix(g_RandomSeed);
    const std::string& name = entries[(h >> 1) % entries.size()];
    if (name.size() >= size) return 0;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return 1;
}
