#pragma once
// A music track as the decoders read it: a regular file whose size is taken
// once at open and never read or sought past, checked for the containers the
// tracks come in before any decoder sees it. The decoders walk chunk sizes
// from the file in bounded seek steps; with nothing past the end to seek to,
// a runaway size ends at its first step.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/audio/WavFile.h"
#include "base/WholeFile.h"

enum class MusicContainer { kNone, kFlac, kMp3, kWav };

// Every offset in a file of this size fits the decoders' 32-bit seeks.
inline constexpr uint64_t kMaxMusicFileBytes = uint64_t(2047) << 20;

// Which container the bytes hold, from their first bytes: a FLAC stream
// ("fLaC", after any ID3v2 tags), an MP3 (ID3v2 tags or an MPEG audio frame
// header), or a RIFF WAVE file whose chunks before "data" are whole and at
// least as long as the reader takes them to be. kNone for anything else,
// Wave64, RF64, AIFF and Ogg among them. why, when given, receives the reason
// for kNone.
MusicContainer IdentifyMusic(WavByteSource& source, const char** why = nullptr);

class MusicFile : public WavByteSource {
public:
    enum Origin { kFromStart, kFromCurrent, kFromEnd };

    MusicFile() = default;
    ~MusicFile() override { Close(); }
    MusicFile(const MusicFile&) = delete;
    MusicFile& operator=(const MusicFile&) = delete;

    // The path is the one to open (forward slashes, resolved). Only a regular
    // file of at most kMaxMusicFileBytes is taken; anything else gives the reason.
    ReadStatus Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    uint64_t Size() const override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t count) override;
    // From the position, at most up to the size the file had at open; 0 there.
    size_t Read(void* out, size_t count);
    // False, with the position kept, for a place before the start or past the end.
    bool Seek(int64_t offset, Origin origin);
    uint64_t Position() const { return m_position; }

private:
    // Reads up to count bytes at offset; fewer only when the file shrank.
    size_t ReadUpTo(uint64_t offset, void* out, size_t count);

    int m_fd = -1;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
};
