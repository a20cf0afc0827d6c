#pragma once
// A folder of a fuzz run's own, in memory where the system has such a folder:
// each input is written as a file, and a disk makes that the slowest part of a
// run. libFuzzer ends a run on a timeout, a crash or a lack of memory at once,
// without destructors or exit handlers, and the folder would stay with the
// input in it; so its name carries the process's id, and each run first
// removes the folders of runs whose process has ended.
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzing {

inline constexpr const char* kFuzzDirPrefix = "yrra-fuzz-";

// The id of the process that made a folder named "yrra-fuzz-PID-XXXXXX"; 0 for any other name.
inline pid_t FuzzDirOwner(const std::string& name) {
    const std::string prefix = kFuzzDirPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    pid_t pid = 0;
    size_t at = prefix.size();
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && pid < 100'000'000; ++at)
        pid = pid * 10 + (name[at] - '0');
    return at < name.size() && name[at] == '-' ? pid : 0;
}

// Removes the folders in base of runs whose process no longer runs; those of
// running processes (other runs beside this one) are left to them.
inline void RemoveEndedFuzzDirs(const std::filesystem::path& base) {
    std::error_code ec;
    std::filesystem::directory_iterator it(base, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const pid_t pid = FuzzDirOwner(it->path().filename().string());
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (std::filesystem::is_directory(it->symlink_status(removeError)))
            std::filesystem::remove_all(it->path(), removeError);
    }
}

class FuzzDir {
public:
    FuzzDir() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        RemoveEndedFuzzDirs(base);
        std::string pattern = (base / (kFuzzDirPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~FuzzDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    FuzzDir(const FuzzDir&) = delete;
    FuzzDir& operator=(const FuzzDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace fuzzing
