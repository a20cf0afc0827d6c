// Preloaded into the program (LD_PRELOAD), it stands for storage that holds a
// call without end or for seconds, as a hung network or FUSE mount does, and
// for a load that does not look at the stop:
//   YRRA_STALL_OPEN   the first open of a file whose name ends so waits first
//   YRRA_STALL_OPEN_AT  or the open of that number (the start-up opens some
//                     files again for each match)
//   YRRA_STALL_WRITE  each write to a file whose name holds this text waits
//                     first (a write's temporary file: "quobe.ini.tmp")
//   YRRA_STALL_MS     how long, through any signal; "never" for ever
//                     (default 20,000)
//   YRRA_STALL_MARK   a file made as a wait begins
// And for a load whose loop counts nothing while it burns the processor:
//   YRRA_BURN_OPEN    once the first file whose name ends so is opened, the
//                     thread's next block counted against a load (the first
//                     the allocator measures) spins on the processor first
//   YRRA_BURN_S       for that many seconds of the thread's CPU time (default
//                     600, past every backstop)
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "SleepThrough.h"

namespace {

void WaitThroughSignals() {
    if (const char* mark = std::getenv("YRRA_STALL_MARK")) {
        if (FILE* made = std::fopen(mark, "w")) std::fclose(made);
    }
    const char* text = std::getenv("YRRA_STALL_MS");
    if (text && std::strcmp(text, "never") == 0) {
        for (;;) ::pause();
    }
    SleepThroughSignals(text ? std::atol(text) : 20000);
}

void MaybeStallOpen(const char* path) {
    static int opened = 0;
    const char* suffix = std::getenv("YRRA_STALL_OPEN");
    if (!suffix || !*suffix || !path || !std::string_view(path).ends_with(suffix)) return;
    const char* at = std::getenv("YRRA_STALL_OPEN_AT");
    if (++opened == (at ? std::atoi(at) : 1)) WaitThroughSignals();
}

bool StallsWrite(int fd) {
    const char* part = std::getenv("YRRA_STALL_WRITE");
    if (!part || !*part) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target);
    return length > 0 &&
           std::string_view(target, static_cast<size_t>(length)).find(part) != std::string_view::npos;
}

// Set on the thread that opened the file, taken by its next measured block.
thread_local bool t_burnArmed = false;

void MaybeArmBurn(const char* path) {
    static bool armed = false;
    const char* suffix = std::getenv("YRRA_BURN_OPEN");
    if (armed || !suffix || !*suffix || !path || !std::string_view(path).ends_with(suffix)) return;
    armed = true;
    t_burnArmed = true;
}

uint64_t ThreadCpuNs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
}

void Burn() {
    if (const char* mark = std::getenv("YRRA_STALL_MARK")) {
        if (FILE* made = std::fopen(mark, "w")) std::fclose(made);
    }
    const char* text = std::getenv("YRRA_BURN_S");
    const uint64_t spend = uint64_t(text ? std::atol(text) : 600) * 1'000'000'000u;
    const uint64_t start = ThreadCpuNs();
    volatile uint64_t sum = 0;
    while (ThreadCpuNs() - start < spend) {
        for (int i = 0; i < 100000; ++i) sum = sum + uint64_t(i);
    }
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    MaybeStallOpen(path);
    MaybeArmBurn(path);
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    MaybeStallOpen(path);
    MaybeArmBurn(path);
    static const auto next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    if (StallsWrite(fd)) WaitThroughSignals();
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return next(fd, bytes, count);
}

// The program's allocator asks this of every block it counts against an open
// load, so the burn happens inside the load's scope and counts no step.
extern "C" size_t malloc_usable_size(void* block) {
    if (t_burnArmed) {
        t_burnArmed = false;
        Burn();
    }
    static const auto next = Next<size_t (*)(void*)>("malloc_usable_size");
    return next(block);
}
