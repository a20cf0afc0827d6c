#include "app/core/ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/core/Sanitizers.h"
#include "base/InstallDoor.h"

#ifdef YRRA_THREAD_SANITIZER
#include <sanitizer/common_interface_defs.h>

#include <atomic>

namespace {
std::atomic<int> g_ThreadSanitizerReports{0};
}  // namespace

// The runtime calls this for each report it prints (not for a suppressed one).
extern "C" void __tsan_on_report(const void*) {
    g_ThreadSanitizerReports.fetch_add(1);
}
#endif

void ReportDoorCounts() {
    const char* ask = std::getenv("YRRA_DOOR_COUNTS");
    if (!ask || !*ask) return;
    const door::DoorCounts c = door::Counts();
    std::fprintf(stderr, "door: %llu loads, %llu reads (%llu bytes), %llu listings, %llu streams\n",
                 static_cast<unsigned long long>(c.loads), static_cast<unsigned long long>(c.reads),
                 static_cast<unsigned long long>(c.bytesRead), static_cast<unsigned long long>(c.listings),
                 static_cast<unsigned long long>(c.streams));
    std::string named;
    for (const std::string& name : door::WatchedLoadNames()) named += " " + name;
    std::fprintf(stderr, "door: %llu loads on the window's thread after its first picture:%s\n",
                 static_cast<unsigned long long>(c.watchedLoads), named.c_str());
}

void ExitNow(int status) {
    // The door's counted work, for the tests that ask for it.
    ReportDoorCounts();
#ifdef YRRA_THREAD_SANITIZER
    if (const int reports = g_ThreadSanitizerReports.load(); reports > 0) {
        char line[64];
        std::snprintf(line, sizeof line, "ThreadSanitizer: reported %d warnings", reports);
        __sanitizer_report_error_summary(line);
        status = 66;  // the runtime's exit status once it has reported
    }
#endif
    std::_Exit(status);
}
