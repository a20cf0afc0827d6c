// Preloaded into the program (LD_PRELOAD), it stands for storage that takes
// every write and fails it only later, as a nearly full disk, NFS or a quota
// does: fsync or close of a file whose name ends in ".csv", or of one made
// aside without a name, fails.
//   YRRA_FAIL_CALL   fsync or close
//   YRRA_FAIL_ERROR  EIO or ENOSPC (default EIO)
// A failing close still releases the descriptor, as Linux's does.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The error the call must give on this descriptor, or 0.
int InjectedError(const char* call, int fd) {
    const char* failing = std::getenv("YRRA_FAIL_CALL");
    if (!failing || std::strcmp(failing, call) != 0) return 0;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target);
    const std::string_view name(target, length > 0 ? static_cast<size_t>(length) : 0);
    // A table the run made is the file it made aside, still unnamed to its
    // descriptor.
    if (!name.ends_with(".csv") &&
        !(name.ends_with(" (deleted)") && name.find("/#") != std::string_view::npos))
        return 0;
    const char* error = std::getenv("YRRA_FAIL_ERROR");
    return error && std::strcmp(error, "ENOSPC") == 0 ? ENOSPC : EIO;
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    if (const int error = InjectedError("fsync", fd)) {
        errno = error;
        return -1;
    }
    static const auto next = Next<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int close(int fd) {
    const int error = InjectedError("close", fd);
    static const auto next = Next<int (*)(int)>("close");
    const int result = next(fd);
    if (error == 0) return result;
    errno = error;
    return -1;
}
