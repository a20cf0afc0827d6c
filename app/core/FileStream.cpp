#include "app/core/FileStream.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_iostream.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/PathString.h"
#include "app/core/ProcessHost.h"

namespace {
constexpr size_t kAheadBytes = 64 * 1024;
}  // namespace

FileStream::~FileStream() {
    Close();
}

bool FileStream::Open(const char* path, int mode) {
    Close();
    m_openStatus = ReadStatus::kOk;
    m_lineEnds = 0;
    if (mode == kCreate || mode == kUpdate) {
        m_written = ResolveBackslashPath(path);
        if (mode == kUpdate) m_handle = SDL_IOFromFile(m_written.c_str(), "r+b");
        if (m_handle == nullptr) m_handle = SDL_IOFromFile(m_written.c_str(), "w+b");
        if (m_handle == nullptr) m_openStatus = ReadStatus::kUnreadable;
        return m_handle != nullptr;
    }
    if (!Load(path, nullptr)) return false;
    // Read after its load: its lines are counted here, a step each, as a
    // load's are. A line takes a byte at least, so the count stays within
    // the budget of the bytes; it is said with the loads' counts.
    m_lineSteps = 0;
    m_lineAllowance = kLoadBaseSteps + kLoadStepsPerByte * uint64_t(m_bytes->size());
    m_countsOwnLines = true;
    return true;
}

bool FileStream::Load(const char* path, const std::function<void(FileStream&)>& parse) {
    Close();
    // Read through the door: a pipe, a device or a runaway file in the
    // installation is refused before it would hang or swamp the loader.
    const std::string asked = ToForwardSlashPath(path);
    bool refused = false;
    m_openStatus = door::Load(asked, kMaxInstallFileBytes, [&](const door::LoadedFile& file) {
        Open(file);
        if (!parse) return;
        parse(*this);
        ScopedLoadBudget& budget = file.Budget();
        if (budget.Spent() && budget.End() != LoadEnd::kStopped) {
            ReportLocation where(file.Path());
            g_AppContext.ReportMessage("The file is damaged: %s.", budget.Reason().c_str());
            refused = true;
        }
        Close();
    });
    if (m_openStatus == ReadStatus::kRefused) {
        // Read, then refused for the memory its parse asked for: damaged, as a
        // parse past its budget is, not a file that could not be opened.
        Close();
        m_openStatus = ReadStatus::kOk;
        ReportLocation where(door::Resolve(asked));
        const std::string why = DescribeReadStatus(ReadStatus::kRefused, kMaxInstallFileBytes);
        g_AppContext.ReportMessage("The file %s.", why.c_str());
        return false;
    }
    if (m_openStatus != ReadStatus::kOk) {
        // The last error names the file, for a caller that shows it; a
        // missing file is the caller's to report, in its own words.
        const std::string resolved = door::Resolve(asked);
        const std::string why = DescribeReadStatus(m_openStatus, kMaxInstallFileBytes);
        SDL_SetError("\"%s\" %s.", resolved.c_str(), why.c_str());
        if (m_openStatus != ReadStatus::kMissing)
            g_AppContext.ReportMessage("\"%s\" %s.", resolved.c_str(), why.c_str());
        return false;
    }
    return !refused;
}

void FileStream::Open(const door::LoadedFile& file) {
    Close();
    m_openStatus = ReadStatus::kOk;
    m_lineEnds = 0;
    m_bytes = file.Share();
    m_aheadData = m_bytes->data();
    m_aheadLen = m_bytes->size();
}

size_t FileStream::Read(void* buffer, size_t count) {
    if (!IsOpen() || count == 0) return 0;
    const size_t ahead = std::min(count, AheadLeft());
    if (ahead > 0) {
        std::memcpy(buffer, m_aheadData + m_aheadPos, ahead);
        m_aheadPos += ahead;
        if (ahead == count) return count;
    }
    if (m_handle == nullptr) return ahead;
    return ahead + SDL_ReadIO(m_handle, static_cast<char*>(buffer) + ahead, count - ahead);
}

size_t FileStream::Write(const void* buffer, size_t count) {
    if (m_handle == nullptr || count == 0) return 0;
    DropAhead();
    return SDL_WriteIO(m_handle, buffer, count);
}

int64_t FileStream::Seek(int64_t offset, int origin) {
    if (m_bytes) {
        const int64_t size = int64_t(m_bytes->size());
        const int64_t from = origin == kFromCurrent ? int64_t(m_aheadPos) : origin == kFromEnd ? size : 0;
        if ((offset < 0 && -offset > from) || (offset > 0 && offset > INT64_MAX - from)) return -1;
        // Past the end is allowed, as for a file: nothing more is read there.
        m_aheadPos = size_t(std::min(from + offset, size));
        return from + offset;
    }
    if (m_handle == nullptr) return -1;
    SDL_IOWhence whence = SDL_IO_SEEK_SET;
    if (origin == kFromCurrent) {
        whence = SDL_IO_SEEK_CUR;
        offset -= static_cast<int64_t>(AheadLeft());
    }
    if (origin == kFromEnd) whence = SDL_IO_SEEK_END;
    m_aheadPos = m_aheadLen = 0;
    return SDL_SeekIO(m_handle, offset, whence);
}

bool FileStream::FillAhead() {
    if (m_handle == nullptr) return false;
    if (!m_ahead) m_ahead = std::make_unique<char[]>(kAheadBytes);
    m_aheadData = m_ahead.get();
    m_aheadPos = 0;
    m_aheadLen = SDL_ReadIO(m_handle, m_ahead.get(), kAheadBytes);
    return m_aheadLen > 0;
}

void FileStream::DropAhead() {
    // The handle stands past the bytes read ahead; back to where the reader is.
    if (m_handle != nullptr && AheadLeft() > 0)
        SDL_SeekIO(m_handle, -static_cast<Sint64>(AheadLeft()), SDL_IO_SEEK_CUR);
    m_aheadPos = m_aheadLen = 0;
}

int FileStream::ReadLine(const char** line) {
    std::memset(m_line, 0, sizeof m_line);
    if (line != nullptr) *line = m_line;
    // A step of the load's budget a line: a list of millions of lines would
    // otherwise hold a stopping program, or a load past its budget; the list
    // ends there, and the load says why.
    if (LoadCalledOff()) return 0;
    if (m_countsOwnLines) ++m_lineSteps;
    if (m_bytes && LoadBudgetSpent()) {
        // A stop ends only the loads it calls off: the batch's go on to their
        // end. A spent budget ends any.
        const ScopedLoadBudget* budget = CurrentLoadBudget();
        if ((budget && budget->End() != LoadEnd::kStopped) || LoadCalledOff()) {
            m_aheadPos = m_aheadLen;
            return 0;
        }
    }
    int length = 0;
    while (length < kLineMax && (AheadLeft() > 0 || FillAhead())) {
        const char c = m_aheadData[m_aheadPos++];
        if (c == '\r' || c == '\n') {
            if (c == '\n') ++m_lineEnds;
            // Swallow the whole run of line ends; the next line starts at the
            // first byte that is not one.
            while (AheadLeft() > 0 || FillAhead()) {
                const char next = m_aheadData[m_aheadPos];
                if (next != '\r' && next != '\n') break;
                if (next == '\n') ++m_lineEnds;
                ++m_aheadPos;
            }
            break;
        }
        m_line[length++] = c;
    }
    m_line[length] = '\0';
    return length;
}

bool FileStream::AtEnd() {
    if (!IsOpen() || LoadCalledOff()) return true;
    if (AheadLeft() > 0) return false;
    if (m_handle == nullptr) return true;
    const Sint64 size = SDL_GetIOSize(m_handle);
    const Sint64 pos = SDL_TellIO(m_handle);
    return size < 0 || pos < 0 || pos >= size;
}

void FileStream::Close() {
    CloseWithResult();
}

bool FileStream::CloseWithResult() {
    m_aheadPos = m_aheadLen = 0;
    if (m_countsOwnLines && load_budget::kLogEachLoad) {
        std::fprintf(stderr, "load budget: %llu bytes, %llu of %llu steps, 0 of 0 bytes held\n",
                     static_cast<unsigned long long>(m_bytes ? m_bytes->size() : 0),
                     static_cast<unsigned long long>(m_lineSteps),
                     static_cast<unsigned long long>(m_lineAllowance));
    }
    m_countsOwnLines = false;
    if (m_bytes) {
        m_bytes.reset();
        return true;
    }
    if (m_handle == nullptr) return false;
    bool ok = SDL_CloseIO(m_handle);
    m_handle = nullptr;
    door::Wrote(m_written);
    return ok;
}
