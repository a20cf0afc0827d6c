#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/InstallDoor.h"
#include "base/WholeFile.h"

struct SDL_IOStream;

// A binary file handle with a line reader for the original game's text files.
// Paths are given in the program's backslash form; they are turned into forward
// slashes and matched case-blind in the installation before opening.
class FileStream {
public:
    enum Mode { kRead = 1, kCreate = 2, kUpdate = 3 };
    enum Origin { kFromStart = 1, kFromCurrent = 2, kFromEnd = 3 };
    static constexpr int kLineMax = 256;

    FileStream() = default;
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // 1 reads ("rb"), 2 creates or truncates ("w+b"), 3 updates ("r+b", creating
    // the file when it does not exist); any other mode reads. Reading takes
    // only a regular file of at most kMaxInstallFileBytes; anything else that
    // is there (a folder, a pipe, a device, a runaway file) is refused with a
    // message naming it, before the caller reports the failed open.
    bool Open(const char* path, int mode);
    // Reads a file the door hands to a load, in memory; valid after the load
    // too, since it keeps the door's bytes.
    void Open(const door::LoadedFile& file);
    // Reads path through the door and hands it to parse under the budget of
    // its bytes; closed after. False, as Open, when it cannot be read, and
    // when its parse went past its budget (said then, naming the file). A
    // line list past its budget ends early: ReadLine gives 0 and AtEnd true.
    // parse reads only: the loads of the files the list names come after.
    bool Load(const char* path, const std::function<void(FileStream&)>& parse);
    // Why the last Open failed; kOk after a successful one.
    ReadStatus OpenStatus() const { return m_openStatus; }
    // The bytes of a file opened for reading; 0 otherwise.
    uint64_t Size() const { return m_bytes ? m_bytes->size() : 0; }
    bool IsOpen() const { return m_handle != nullptr || m_bytes != nullptr; }

    size_t Read(void* buffer, size_t count);
    size_t Write(const void* buffer, size_t count);
    // Origin 2 counts from the current position, 3 from the end, anything else
    // from the start. Returns the new position, or -1.
    int64_t Seek(int64_t offset, int origin);

    // Reads a line of at most 256 characters without its line end; a run of CR
    // and LF characters ends one line, so blank lines never come back. 0 means
    // the end of the file (or text that begins with a line end). *line, when
    // given, receives the line buffer, valid until the next call. Once the
    // program is asked to stop, every list ends here: 0, and AtEnd() is true.
    int ReadLine(const char** line = nullptr);
    const char* LineBuffer() const { return m_line; }
    // The LF bytes ReadLine has gone past since the file was opened: the line
    // the next read starts on, less one.
    int LineEndsRead() const { return m_lineEnds; }
    // Nothing is left to read (or nothing is open). Tells the end of the file
    // from the 0 that ReadLine gives for text beginning with a line end.
    bool AtEnd();

    void Close();
    // As Close; false when buffered data could not be written or nothing was open.
    bool CloseWithResult();

private:
    // ReadLine reads a buffer at a time rather than a byte and a seek a line;
    // Read, Seek, Write and AtEnd see the file where the lines read so far end.
    bool FillAhead();
    size_t AheadLeft() const { return m_aheadLen - m_aheadPos; }
    void DropAhead();

    SDL_IOStream* m_handle = nullptr;
    std::string m_written;  // the file open for writing, told to the door when closed
    // Read mode holds the door's bytes; the bytes ahead are then all of them.
    std::shared_ptr<const std::string> m_bytes;
    std::unique_ptr<char[]> m_ahead;
    const char* m_aheadData = nullptr;
    size_t m_aheadPos = 0;
    size_t m_aheadLen = 0;
    char m_line[kLineMax + 1] = {};
    ReadStatus m_openStatus = ReadStatus::kOk;
    int m_lineEnds = 0;
    // A file opened for reading outside a load counts its lines itself.
    bool m_countsOwnLines = false;
    uint64_t m_lineSteps = 0;
    uint64_t m_lineAllowance = 0;
};
