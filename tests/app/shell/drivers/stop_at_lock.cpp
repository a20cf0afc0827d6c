// Preloaded into the program (LD_PRELOAD), it stands for a stop signal that
// comes while the batch opens and locks its CSV, after its last look at the
// stop note before the table: the first flock of a file whose name ends in
// ".csv", or of one made aside without a name yet, raises the signal first.
//   YRRA_STOP_AT_LOCK  TERM, INT or HUP
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool IsCsv(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target);
    const std::string_view name(target, length > 0 ? static_cast<size_t>(length) : 0);
    // A table the run makes is locked aside, before it has a name.
    return name.ends_with(".csv") ||
           (name.ends_with(" (deleted)") && name.find("/#") != std::string_view::npos);
}

int SignalNamed(const char* name) {
    if (!name) return 0;
    if (std::strcmp(name, "TERM") == 0) return SIGTERM;
    if (std::strcmp(name, "INT") == 0) return SIGINT;
    if (std::strcmp(name, "HUP") == 0) return SIGHUP;
    return 0;
}

}  // namespace

extern "C" int flock(int fd, int operation) {
    static bool raised = false;
    if (!raised && IsCsv(fd)) {
        if (const int signal = SignalNamed(std::getenv("YRRA_STOP_AT_LOCK"))) {
            raised = true;
            ::raise(signal);
        }
    }
    static const auto next = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    return next(fd, operation);
}
