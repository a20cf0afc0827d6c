#pragma once
// A music track as the decoders read it: a regular file whose size is taken
// once at open and never read or sought past, checked for the containers the
// tracks come in before any decoder sees it. The decoders walk chunk sizes
// from the file in bounded seek steps; with nothing past the end to seek to,
// a runaway size ends at its first step. What they read of the audio is paid
// from a budget that only the frames they give back refill, so that a file
// of nothing playable ends after a bounded walk whatever its size, and so is
// the thread time a decoder spends between frames.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "app/audio/WavFile.h"
#include "base/LoadBudget.h"
#include "base/WholeFile.h"

enum class MusicContainer { kNone, kFlac, kMp3, kWav };

// Every offset in a file of this size fits the decoders' 32-bit seeks.
inline constexpr uint64_t kMaxMusicFileBytes = uint64_t(2047) << 20;

// The most a decoder may read past the start of the audio without giving a
// frame back: room for the largest FLAC frame (65,535 samples of 8 channels
// of 32 bits, 2 MiB), and a walk the decoders make in a few milliseconds.
inline constexpr uint64_t kMusicReadBudget = uint64_t(3) << 20;
// What each frame the decoder makes (at the track's own rate) adds to the
// budget, up to kMusicReadBudget: the track's frame as stored, a quarter more,
// and room for the headers and checksums of a stream of small FLAC frames, so
// that no real stream runs dry and a track reads no faster than its own
// format takes.
inline constexpr uint64_t MusicRefillPerFrame(uint64_t frameBytes) {
    return frameBytes + frameBytes / 4 + 16;
}
// The thread CPU time a decoder may spend without giving a frame back: the
// largest FLAC frame decodes in a few milliseconds. A sanitizer build's checks
// make an unoptimised decode many times slower, so there the same work gets
// more time.
inline constexpr uint64_t kMusicTimeBudgetNs = 200'000'000 * kLoadTimeFactor;
// A FLAC stream has a handful of metadata blocks.
inline constexpr int kMaxFlacMetadataBlocks = 128;
// The decoder reads every seek point at the opening, 18 bytes at a time;
// encoders write one every few seconds (a point a second for 18 hours here).
inline constexpr uint32_t kMaxFlacSeekPoints = 65536;

// What each frame of a track holds as stored, from its header.
struct MusicFormat {
    uint32_t channels = 0;
    uint32_t bytesPerSample = 0;  // whole bytes
    uint32_t sampleRate = 0;

    uint64_t FrameBytes() const { return uint64_t(channels) * bytesPerSample; }
    uint64_t SamplesPerSecond() const { return uint64_t(channels) * sampleRate; }
    uint64_t BytesPerSecond() const { return FrameBytes() * sampleRate; }
    bool WiderThanMusic() const { return WiderThanSound(channels, bytesPerSample, sampleRate); }
};

// Why a track's reads stopped before its end.
enum class MusicStop {
    kNone,
    kByteBudget,  // the decoder read kMusicReadBudget without giving a frame
    kTimeBudget,  // it spent kMusicTimeBudgetNs without giving a frame
    kShrank,      // the file is shorter than at the opening
    kChanged,     // the file was written to since the opening
};
// To follow "Music track NAME stops: ", e.g. "its file shrank while it played".
const char* DescribeMusicStop(MusicStop stop);

// Which container the bytes hold, from their first bytes: a FLAC stream
// ("fLaC", after any ID3v2 tags) whose metadata blocks begin with one
// STREAMINFO and end, within the file and kMaxFlacMetadataBlocks, at a block
// marked last, with no seek table of more than kMaxFlacSeekPoints; an MP3
// (ID3v2 tags or an MPEG audio frame header); or a RIFF WAVE file whose
// chunks before "data" are whole and at least as long as the reader takes
// them to be, "data" among the first 64. kNone for anything else, Wave64,
// RF64, AIFF and Ogg among them, and for a FLAC or WAV track whose stream
// information or format is WiderThanMusic. why, when given, receives the
// reason for kNone; audioStart, the offset where the audio begins: past the
// ID3v2 tags, the FLAC metadata or the header of the WAV "data" chunk;
// format, the frame as stored (for an MP3, the most its decoder gives: 2
// channels of 32-bit floats at 48 kHz).
MusicContainer IdentifyMusic(WavByteSource& source, const char** why = nullptr,
                             uint64_t* audioStart = nullptr, MusicFormat* format = nullptr);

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
    // Not budgeted: for the container check, whose reads are few and small.
    bool ReadAt(uint64_t offset, void* out, size_t count) override;

    // The decoder's view. Bytes before audioStart are read freely; those
    // after it spend the budget, which starts full, as does the time. Past
    // firstByte the file looks to Read and Seek as if it began there: the MP3
    // decoder knows no ID3 tags and would search them for frames. A WAV's
    // data size past the end of the file reads as the size up to its end, as
    // writers that cannot seek back leave it (0xFFFFFFFF): the decoder would
    // read the rest of the file to count it. Each frame given back refills
    // MusicRefillPerFrame(frameBytes).
    void StartBudget(uint64_t audioStart, uint64_t firstByte = 0, uint64_t frameBytes = 0);
    // From the position, at most up to the size the file had at open and
    // what the budget allows; 0 there, and once reads have stopped. Small
    // reads come from a buffer, so that a decoder that reads a byte at a time
    // costs what one that reads blocks does; each read of the file checks the
    // time spent since the last frame and that the file is as it was.
    size_t Read(void* out, size_t count);
    // False, with the position kept, for a place before the start or past the end.
    bool Seek(int64_t offset, Origin origin);
    uint64_t Position() const { return m_position; }
    // For the frames a decoder gave back: adds to the byte budget and, for
    // one frame or more, starts the time anew.
    void Refill(uint64_t frames);
    // True once a read was cut short by the budget with more of the file left.
    bool OverBudget() const { return m_overBudget; }
    // Why reads stopped since the last StartBudget; kNone while they go on.
    MusicStop Stopped() const;
    // Every byte Read handed out since the last Open; kept after Close.
    uint64_t BytesRead() const { return m_bytesRead; }

private:
    // Reads up to count bytes at offset; fewer only when the file shrank.
    size_t ReadUpTo(uint64_t offset, void* out, size_t count);
    // count bytes at offset through the buffer; fewer once reads stop.
    size_t Fetch(uint64_t offset, uint8_t* out, size_t count);
    // Before each read of the file: false, with m_stop set, when the time is
    // spent or the file is not as it was.
    bool MayReadFile();
    void StartClock();

    static constexpr size_t kBufferBytes = 16 * 1024;

    int m_fd = -1;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
    uint64_t m_first = 0;
    uint64_t m_audioStart = 0;
    uint64_t m_budget = kMusicReadBudget;
    uint64_t m_refillPerFrame = MusicRefillPerFrame(0);
    uint64_t m_bytesRead = 0;
    bool m_overBudget = false;
    MusicStop m_stop = MusicStop::kNone;
    // The file as it was opened.
    timespec m_modified{};
    // Thread CPU time counts on the thread that reads.
    std::thread::id m_clockThread;
    uint64_t m_clockStart = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint64_t m_bufferStart = 0;
    size_t m_bufferBytes = 0;
    // The WAV data size the decoder sees in place of the file's, at m_sizeFieldAt.
    uint64_t m_sizeFieldAt = 0;
    uint8_t m_sizeField[4] = {};
    bool m_replaceSizeField = false;
};
