#pragma once
// The bytes the calling thread has read through read() and its kin so far, as
// the kernel counts them (rchar of /proc/thread-self/io), or -1 where that is
// not there: what a loader read of a file, whatever it did with the bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace testsupport {

inline int64_t ThreadReadBytes() {
    std::FILE* io = std::fopen("/proc/thread-self/io", "r");
    if (!io) return -1;
    char line[128];
    long long bytes = -1;
    while (std::fgets(line, sizeof line, io))
        if (std::sscanf(line, "rchar: %lld", &bytes) == 1) break;
    std::fclose(io);
    return bytes;
}

}  // namespace testsupport
