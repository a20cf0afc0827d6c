#pragma once
// The checked opening and whole reading of an installation file, shared by the
// file layer, the stream reader and the plan tools, so that every reader of
// outside files refuses the same things with the same words.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class ReadStatus {
    kOk,
    kMissing,     // nothing of that name
    kFolder,      // a folder where a file is expected
    kNotAFile,    // a device, pipe or socket: refused before it is opened for reading
    kTooLarge,    // more bytes than the format's cap
    kUnreadable,  // there, but it cannot be opened or read
    kLinkLoop,    // the path runs through a loop of symbolic links
    kRefused,     // read, but its load asked for more memory than its bytes are worth
};

// No file of the installation, nor a plan or symbol file, comes near this;
// the readers without a cap of their own (the stream reader, the plan tools)
// use it so that a file of zeros or a runaway file is refused at once.
inline constexpr uint64_t kMaxInstallFileBytes = 64u << 20;

// An open descriptor of a regular file of at most maxBytes bytes, or the reason
// there is none; st receives what fstat says of it. Opened without blocking,
// since opening a named pipe for reading would wait for a writer; blocking
// reads are restored before it is handed back. The caller closes fd.
inline ReadStatus OpenRegularFile(const std::string& path, uint64_t maxBytes, int& fd, struct stat& st) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::kMissing;
        if (errno == EISDIR) return ReadStatus::kFolder;
        if (errno == ELOOP) return ReadStatus::kLinkLoop;
        return ReadStatus::kUnreadable;
    }
    ReadStatus status = ReadStatus::kOk;
    if (::fstat(fd, &st) != 0) {
        status = ReadStatus::kUnreadable;
    } else if (S_ISDIR(st.st_mode)) {
        status = ReadStatus::kFolder;
    } else if (!S_ISREG(st.st_mode)) {
        status = ReadStatus::kNotAFile;
    } else if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        status = ReadStatus::kTooLarge;
    }
    if (status != ReadStatus::kOk) {
        ::close(fd);
        fd = -1;
        return status;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return ReadStatus::kOk;
}

inline ReadStatus OpenRegularFile(const std::string& path, uint64_t maxBytes, int& fd, uint64_t& size) {
    struct stat st {};
    const ReadStatus status = OpenRegularFile(path, maxBytes, fd, st);
    if (status == ReadStatus::kOk) size = static_cast<uint64_t>(st.st_size);
    return status;
}

// Reads the rest of an open file that had size bytes when opened, at most
// maxBytes in all. The file may grow while it is read: what comes after the
// size it had is read in small pieces, and passing the cap ends the read.
template <typename Buffer>
ReadStatus ReadOpenFile(int fd, uint64_t size, Buffer& out, uint64_t maxBytes) {
    out.resize(static_cast<size_t>(size));
    size_t have = 0;
    char more[4096];
    for (;;) {
        const bool inPlace = have < out.size();
        const size_t room = inPlace ? out.size() - have : sizeof more;
        const ssize_t n = ::read(fd, inPlace ? reinterpret_cast<char*>(out.data()) + have : more, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return ReadStatus::kUnreadable;
        }
        if (n == 0) break;
        if (!inPlace) out.insert(out.end(), more, more + n);
        have += static_cast<size_t>(n);
        if (have > maxBytes) {
            out.clear();
            return ReadStatus::kTooLarge;
        }
    }
    out.resize(have);
    return ReadStatus::kOk;
}

// Reads a whole regular file of at most maxBytes bytes. Each format passes its
// own cap, so that a file of the wrong kind (or /dev/zero named by a settings
// file) is refused at once instead of being read until memory runs out. out is
// left empty on failure. The program reads the installation through
// base/InstallDoor.h; this is for the tools and the tests.
template <typename Buffer>
ReadStatus ReadWholeFile(const std::string& path, Buffer& out, uint64_t maxBytes) {
    out.clear();
    int fd = -1;
    uint64_t size = 0;
    const ReadStatus opened = OpenRegularFile(path, maxBytes, fd, size);
    if (opened != ReadStatus::kOk) return opened;
    const ReadStatus read = ReadOpenFile(fd, size, out, maxBytes);
    ::close(fd);
    return read;
}

// Why a read failed, to follow the file's name in a message: "is a folder, not
// a file", "is larger than 64 MiB" and so on. Empty for kOk.
inline std::string DescribeReadStatus(ReadStatus status, uint64_t maxBytes) {
    switch (status) {
        case ReadStatus::kOk:
            return "";
        case ReadStatus::kMissing:
            return "is missing";
        case ReadStatus::kFolder:
            return "is a folder, not a file";
        case ReadStatus::kNotAFile:
            return "is not a regular file";
        case ReadStatus::kTooLarge:
            break;
        case ReadStatus::kUnreadable:
            return "cannot be read";
        case ReadStatus::kLinkLoop:
            return "is reached through a loop of symbolic links";
        case ReadStatus::kRefused:
            return "is damaged: its load asked for more memory than 32 MB and 16 bytes for each of its bytes";
    }
    char size[32];
    if (maxBytes >= (1u << 20) && maxBytes % (1u << 20) == 0) {
        std::snprintf(size, sizeof size, "%llu MiB", static_cast<unsigned long long>(maxBytes >> 20));
    } else if (maxBytes >= 1024 && maxBytes % 1024 == 0) {
        std::snprintf(size, sizeof size, "%llu KiB", static_cast<unsigned long long>(maxBytes >> 10));
    } else {
        std::snprintf(size, sizeof size, "%llu bytes", static_cast<unsigned long long>(maxBytes));
    }
    return std::string("is larger than ") + size + ", more than such a file can hold";
}
