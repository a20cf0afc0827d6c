#pragma once
// Runs a stretch of a test as a user whom file permissions bind: in a child
// process that, when the tests run as root, drops to the unprivileged "nobody"
// ids first (root passes over a folder's missing write permission). The text
// the stretch returns comes back to the parent; nothing comes back where the
// ids could not be dropped, so that the test can skip. A child that crashes
// gives a text that says so.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace testsupport {

constexpr uid_t kUnprivilegedId = 65534;

template <class F>
std::optional<std::string> RunUnprivileged(F&& stretch) {
    constexpr int kCannotDrop = 77;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
                                 ::setuid(kUnprivilegedId) != 0))
            ::_exit(kCannotDrop);
        const std::string text = stretch();
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
            if (n <= 0) ::_exit(1);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "(the child ended with status " + std::to_string(status) + ")";
    return text;
}

}  // namespace testsupport
