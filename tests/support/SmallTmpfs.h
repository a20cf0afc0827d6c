#pragma once
// A full disk: a small tmpfs of its own, mounted in a fresh folder while the
// object lives (root only; Mounted() says whether it could be). Fill() takes
// every free block with a file of its own, Free() gives them back;
// MakeReadOnly() refuses every write from then on.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

class SmallTmpfs {
public:
    explicit SmallTmpfs(size_t bytes) {
        char name[] = "/tmp/yrra-small-disk-XXXXXX";
        if (!::mkdtemp(name)) return;
        m_folder = name;
        const std::string options = "size=" + std::to_string(bytes);
        m_mounted = ::mount("yrra-small-disk", name, "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
        if (!m_folder.empty()) ::rmdir(m_folder.c_str());
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Folder() const { return m_folder; }
    std::string File(const std::string& name) const { return m_folder + "/" + name; }

    void Fill() {
        const int fd = ::open(File("filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const std::vector<char> block(4096, 'x');
        for (size_t size = block.size(); size > 0;) {
            if (::write(fd, block.data(), size) <= 0) size /= 2;
        }
        ::close(fd);
    }
    void Free() { ::unlink(File("filler").c_str()); }
    // Remounted read-only: every write is refused, root's too.
    bool MakeReadOnly() {
        return m_mounted &&
               ::mount("yrra-small-disk", m_folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};

}  // namespace testsupport
