/*
 * Decides whether a music file is WAV, FLAC or MP3 by walking its headers within fixed limits,
 * then feeds its bytes to a decoder under a byte budget and a processor-time budget. IdentifyMusic
 * reports the container, the start of the audio and the stored format, or a reason for refusal.
 * Open ends in StartBudget, which can be called again once the audio start is known. Read then
 * clips a request to the budget and takes bytes through Fetch, which asks MayReadFile before it
 * touches the file. A stop recorded in m_stop ends reading until StartBudget clears it, while
 * Refill tops up the budget as frames are played.
 */
#include "app/audio/MusicFile.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/BoundedReader.h"
#include "base/DecodeDeadline.h"
#include "base/InstallDoor.h"

namespace {

constexpr uint64_t kId3HeaderBytes = 10;
// Reaching this limit is no refusal: the tag loop just ends, and the audio is taken to start after
// the sixteenth tag.
constexpr int kMaxId3Tags = 16;
// As many chunks before the samples as the sound effects' reader walks.
constexpr int kMaxChunksBeforeData = 64;
// The chunks follow "RIFF", a 32-bit size and "WAVE", 12 bytes together.
constexpr uint64_t kFirstChunk = 12;
// The reader takes these many bytes of the chunk whatever its size says.
constexpr uint32_t kFormatBytesRead = 16;
constexpr uint32_t kFactBytesRead = 4;
constexpr uint8_t kFlacStreamInfo = 0;
constexpr uint8_t kFlacSeekTable = 3;
constexpr uint8_t kFlacInvalidBlock = 127;
constexpr uint32_t kFlacStreamInfoBytes = 34;
constexpr uint32_t kFlacSeekPointBytes = 18;

// Compares exactly four bytes without looking for a terminator, so the caller must have read at
// least four.
bool Is(const uint8_t* bytes, const char* tag) {
    return std::memcmp(bytes, tag, 4) == 0;
}

// Sync, then a version, layer, bitrate and sample rate that all exist.
bool IsMpegFrameHeader(const uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int version = (h[1] >> 3) & 3;
    const int layer = (h[1] >> 1) & 3;
    const int bitrate = h[2] >> 4;
    const int rate = (h[2] >> 2) & 3;
    // The bytes FF FB 90 pass: version 3, layer 1, bitrate 9, rate 0. Bitrate 0 passes too, since
    // only 15 is excluded.
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

// Keeps the pointer and not a copy, so the reason must outlive the caller's use of it. Callers
// that want no reason pass null.
MusicContainer Refuse(const char** why, const char* reason) {
    if (why) *why = reason;
    return MusicContainer::kNone;
}

// Rounds up, so 12-bit samples count as 2 bytes and 24-bit samples as 3.
uint32_t WholeBytes(uint32_t bits) {
    return (bits + 7) / 8;
}

MusicContainer CheckRiffChunks(WavByteSource& source, const char** why, uint64_t& audioStart,
                               MusicFormat& format) {
    const uint64_t size = source.Size();
    uint64_t pos = kFirstChunk;
    for (int chunk = 0; chunk < kMaxChunksBeforeData; ++chunk) {
        uint8_t header[8];
        if (!source.ReadAt(pos, header, sizeof header)) return Refuse(why, "the WAV file has no sample data");
        // The samples may end early: the decoder plays what is there.
        if (Is(header, "data")) {
            audioStart = pos + 8;
            return MusicContainer::kWav;
        }
        const uint32_t length = BoundedReader({header + 4, 4}).U32();
        // RIFF chunks are padded to an even length, so a chunk of 5 bytes takes up 6. The sum is
        // made in 64 bits because a length of 0xFFFFFFFF would wrap to 0 in 32.
        const uint64_t padded = uint64_t(length) + (length & 1);
        // The 8 header bytes were just read at pos, so pos + 8 is within the file and the
        // subtraction cannot wrap.
        if (padded > size - (pos + 8)) return Refuse(why, "a WAV chunk runs past the end of the file");
        if (Is(header, "fmt ") && length < kFormatBytesRead)
            return Refuse(why, "the WAV format chunk is too short");
        if (Is(header, "fmt ")) {
            uint8_t fmt[kFormatBytesRead];
            if (!source.ReadAt(pos + 8, fmt, sizeof fmt))
                return Refuse(why, "the WAV format chunk is too short");
            BoundedReader reader({fmt, sizeof fmt});
            // The skips pass over the format tag, then the byte rate and block alignment: 2 + 2 +
            // 4 + 6 + 2 makes the 16 bytes read.
            reader.Skip(2);
            format.channels = reader.U16();
            format.sampleRate = reader.U32();
            reader.Skip(6);
            format.bytesPerSample = WholeBytes(reader.U16());
            if (format.WiderThanMusic()) return Refuse(why, kSoundTooWide);
        }
        if (Is(header, "fact") && padded < kFactBytesRead)
            return Refuse(why, "the WAV fact chunk is too short");
        // An empty chunk still moves the walk on by its 8-byte header.
        pos += 8 + padded;
    }
    return Refuse(why, "the WAV file has too many chunks before its sample data");
}

// The decoder walks the blocks until one is marked last; zeros read as empty
// blocks, so a stream whose STREAMINFO is not marked last, followed by
// nothing, is a walk of 4 bytes a step through the whole file.
MusicContainer CheckFlacMetadata(WavByteSource& source, uint64_t pos, const char** why, uint64_t& audioStart,
                                 MusicFormat& format) {
    const uint64_t size = source.Size();
    for (int block = 0; block < kMaxFlacMetadataBlocks; ++block) {
        uint8_t header[4];
        if (!source.ReadAt(pos, header, sizeof header))
            return Refuse(why, "the FLAC metadata ends before its last block");
        const bool last = (header[0] & 0x80) != 0;
        const uint8_t type = header[0] & 0x7F;
        // The length is 24 bits, high byte first, unlike the little-endian sizes of RIFF.
        const uint32_t length = uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
        if (block == 0 && (type != kFlacStreamInfo || length != kFlacStreamInfoBytes))
            return Refuse(why, "the FLAC metadata does not begin with its stream information");
        if (block == 0) {
            // 20 bits of rate, 3 of channels less one, 5 of bits per sample less one.
            uint8_t info[4];
            // Past the 4-byte block header lie 10 bytes of block and frame sizes. The bytes 0A C4
            // 42 F0 then give 44100 Hz, 2 channels and 16 bits, which is 2 bytes per sample.
            if (!source.ReadAt(pos + 4 + 10, info, sizeof info))
                return Refuse(why, "the FLAC metadata ends before its last block");
            format.sampleRate = uint32_t(info[0]) << 12 | uint32_t(info[1]) << 4 | uint32_t(info[2]) >> 4;
            format.channels = ((info[2] >> 1) & 7) + 1u;
            format.bytesPerSample = WholeBytes((uint32_t(info[2] & 1) << 4 | uint32_t(info[3]) >> 4) + 1);
            if (format.WiderThanMusic()) return Refuse(why, kSoundTooWide);
        }
        if (block > 0 && type == kFlacStreamInfo)
            return Refuse(why, "the FLAC metadata holds a second stream information block");
        if (type == kFlacInvalidBlock) return Refuse(why, "a FLAC metadata block is of the invalid type 127");
        if (length > size - (pos + 4))
            return Refuse(why, "a FLAC metadata block runs past the end of the file");
        // The division drops a partial point: a table of 40 bytes counts as 2 points.
        if (type == kFlacSeekTable && length / kFlacSeekPointBytes > kMaxFlacSeekPoints)
            return Refuse(why, "the FLAC seek table has more than 65,536 points");
        pos += 4 + uint64_t(length);
        if (last) {
            audioStart = pos;
            return MusicContainer::kFlac;
        }
    }
    return Refuse(why, "the FLAC metadata has too many blocks");
}

}  // namespace

// The texts are worded to follow a track's name. kNone gives an empty string, not null.
const char* DescribeMusicStop(MusicStop stop) {
    switch (stop) {
        case MusicStop::kNone:
            break;
        case MusicStop::kByteBudget:
            return "its decoder found nothing to play in 3 MiB";
        case MusicStop::kTimeBudget:
            return "its decoder worked 0.2 s of processor time without finding anything to play";
        case MusicStop::kShrank:
            return "its file shrank while it played";
        case MusicStop::kChanged:
            return "its file was written to while it played";
    }
    return "";
}

// The three out pointers may be null. They are reset before anything is read, so a refusal never
// leaves values from an earlier call, though a format refused as too wide stays filled in.
MusicContainer IdentifyMusic(WavByteSource& source, const char** why, uint64_t* audioStart,
                             MusicFormat* format) {
    if (why) *why = "";
    uint64_t unused = 0;
    uint64_t& start = audioStart ? *audioStart : unused;
    start = 0;
    MusicFormat unusedFormat;
    MusicFormat& stored = format ? *format : unusedFormat;
    stored = MusicFormat{};
    uint8_t head[12];
    const uint64_t size = source.Size();
    // A file of 4 to 11 bytes fills only the first four bytes of head, which is why the WAVE test
    // below checks the size before it looks at head + 8.
    if (size < 4 || !source.ReadAt(0, head, size < sizeof head ? 4 : sizeof head))
        return Refuse(why, "the file is too short");
    if (size >= sizeof head && Is(head, "RIFF") && Is(head + 8, "WAVE"))
        return CheckRiffChunks(source, why, start, stored);
    if (Is(head, "fLaC")) return CheckFlacMetadata(source, 4, why, start, stored);
    // MPEG audio holds at most 2 channels at 48 kHz.
    const MusicFormat mpeg{2, 4, 48000};
    if (IsMpegFrameHeader(head)) {
        stored = mpeg;
        return MusicContainer::kMp3;
    }

    // Tags written before the audio; a FLAC stream may follow them as well as MPEG frames.
    uint64_t pos = 0;
    int tags = 0;
    for (; tags < kMaxId3Tags; ++tags) {
        uint8_t tag[kId3HeaderBytes];
        if (!source.ReadAt(pos, tag, sizeof tag) || std::memcmp(tag, "ID3", 3) != 0) break;
        if ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) return Refuse(why, "the ID3 tag's size is damaged");
        // Seven bits of each size byte count, and the size leaves out the header: 00 00 02 01 is 2
        // * 128 + 1 = 257, so the tag takes 267 bytes.
        uint64_t length = kId3HeaderBytes + (uint64_t(tag[6]) << 21 | uint64_t(tag[7]) << 14 |
                                             uint64_t(tag[8]) << 7 | uint64_t(tag[9]));
        if (tag[5] & 0x10) length += kId3HeaderBytes;  // a footer
        if (length > size - pos) return Refuse(why, "an ID3 tag runs past the end of the file");
        pos += length;
    }
    if (tags == 0) return Refuse(why, "not a FLAC, MP3 or WAV file");
    uint8_t next[4];
    if (source.ReadAt(pos, next, sizeof next) && Is(next, "fLaC"))
        return CheckFlacMetadata(source, pos + 4, why, start, stored);
    // What follows the tags is not tested for a frame header, so a file that ends with its last
    // tag is also reported as MP3.
    start = pos;
    stored = mpeg;
    return MusicContainer::kMp3;
}

ReadStatus MusicFile::Open(const std::string& path) {
    Close();
    int fd = -1;
    uint64_t size = 0;
    // A track is decoded as it plays: the door opens it, the decoder reads it.
    const ReadStatus status = door::OpenStream(path, kMaxMusicFileBytes, fd, size);
    if (status != ReadStatus::kOk) return status;
    struct stat st {};
    // The descriptor is not yet in m_fd, so Close would not find it and it has to be closed here.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadStatus::kUnreadable;
    }
    m_fd = fd;
    m_size = size;
    m_modified = st.st_mtim;
    m_bytesRead = 0;
    // Needs m_size set first, as the offsets are clamped to it. With the audio start at 0, nothing
    // is free and all reads are charged.
    StartBudget(0);
    return ReadStatus::kOk;
}

// Leaves m_stop and m_overBudget alone, so Stopped still tells why the music ended after the file
// is closed. Emptying the buffer keeps the next file from being served old bytes.
void MusicFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = m_position = m_first = m_audioStart = 0;
    m_bufferBytes = 0;
    m_replaceSizeField = false;
}

// Bytes before audioStart are read free of charge, while firstByte is where reading begins and the
// lowest position Seek can reach.
void MusicFile::StartBudget(uint64_t audioStart, uint64_t firstByte, uint64_t frameBytes) {
    m_audioStart = std::min(audioStart, m_size);
    m_first = m_position = std::min(firstByte, m_size);
    m_budget = kMusicReadBudget;
    m_refillPerFrame = MusicRefillPerFrame(std::min(frameBytes, kMaxSoundBytesPerSecond));
    m_overBudget = false;
    m_stop = MusicStop::kNone;
    m_bufferBytes = 0;
    StartClock();
    // A RIFF WAVE file whose "data" chunk header ends where the audio starts.
    m_replaceSizeField = false;
    uint8_t riff[12], data[8];
    if (m_audioStart >= 20 && ReadAt(0, riff, sizeof riff) && ReadAt(m_audioStart - 8, data, sizeof data) &&
        Is(riff, "RIFF") && Is(riff + 8, "WAVE") && Is(data, "data")) {
        const uint64_t there = m_size - m_audioStart;
        // A size field larger than what is left is replaced in the bytes Read hands out; the file
        // itself is untouched. With 1000 bytes left, the decoder sees E8 03 00 00.
        if (BoundedReader({data + 4, 4}).U32() > there) {
            m_sizeFieldAt = m_audioStart - 4;
            for (int i = 0; i < 4; ++i) m_sizeField[i] = uint8_t(there >> (8 * i));
            m_replaceSizeField = true;
        }
    }
}

// Processor time is counted per thread, so the thread is kept with the start value.
void MusicFile::StartClock() {
    m_clockThread = std::this_thread::get_id();
    m_clockStart = ThreadCpuNs();
}

void MusicFile::Refill(uint64_t frames) {
    // Played frames restart the clock even when the budget is full, so the time limit covers only
    // work since the last frames. After a stop it no longer matters.
    if (frames > 0 && m_stop == MusicStop::kNone) StartClock();
    if (m_budget >= kMusicReadBudget) return;
    // Capping frames first bounds the product, so a huge count cannot overflow it.
    m_budget = std::min(kMusicReadBudget, m_budget + std::min(frames, kMusicReadBudget) * m_refillPerFrame);
}

MusicStop MusicFile::Stopped() const {
    if (m_stop != MusicStop::kNone) return m_stop;
    // m_overBudget does not block Read by itself and stays set through a refill until StartBudget.
    return m_overBudget ? MusicStop::kByteBudget : MusicStop::kNone;
}

size_t MusicFile::ReadUpTo(uint64_t offset, void* out, size_t count) {
    size_t have = 0;
    while (have < count) {
        const ssize_t n = ::pread(m_fd, static_cast<char*>(out) + have, count - have, off_t(offset + have));
        if (n < 0 && errno == EINTR) continue;
        // An error and the end of the file both show up only as a short count.
        if (n <= 0) break;
        have += size_t(n);
    }
    return have;
}

// Works outside the budget, the clock and the read position, and returns the file's own bytes
// without the replaced size field.
bool MusicFile::ReadAt(uint64_t offset, void* out, size_t count) {
    if (m_fd < 0 || offset > m_size || count > m_size - offset) return false;
    return ReadUpTo(offset, out, count) == count;
}

bool MusicFile::MayReadFile() {
    if (m_stop != MusicStop::kNone) return false;
    // The clock of another thread cannot be compared: a decoder set up on
    // one thread and read on another starts its time there.
    if (m_clockThread != std::this_thread::get_id()) StartClock();
    if (ThreadCpuNs() - m_clockStart > kMusicTimeBudgetNs) {
        m_stop = MusicStop::kTimeBudget;
        return false;
    }
    struct stat st {};
    // Checked before the modification time, so a file that was cut short is reported as shrunk and
    // not merely as changed.
    if (::fstat(m_fd, &st) != 0 || uint64_t(st.st_size) < m_size) {
        m_stop = MusicStop::kShrank;
    } else if (uint64_t(st.st_size) != m_size || st.st_mtim.tv_sec != m_modified.tv_sec ||
               st.st_mtim.tv_nsec != m_modified.tv_nsec) {
        m_stop = MusicStop::kChanged;
    }
    return m_stop == MusicStop::kNone;
}

// Expects offset + count to lie within m_size, which Read ensures; otherwise the fill size below
// would wrap.
size_t MusicFile::Fetch(uint64_t offset, uint8_t* out, size_t count) {
    size_t have = 0;
    while (have < count) {
        const uint64_t at = offset + have;
        if (at >= m_bufferStart && at - m_bufferStart < m_bufferBytes) {
            const size_t n = size_t(std::min<uint64_t>(count - have, m_bufferBytes - (at - m_bufferStart)));
            std::memcpy(out + have, m_buffer.get() + (at - m_bufferStart), n);
            have += n;
            continue;
        }
        if (!MayReadFile()) break;
        const size_t wanted = count - have;
        // Large requests go straight to the caller's memory and leave the buffer as it was.
        if (wanted >= kBufferBytes) {
            const size_t n = ReadUpTo(at, out + have, wanted);
            have += n;
            if (n < wanted) m_stop = MusicStop::kShrank;
            break;
        }
        if (!m_buffer) m_buffer.reset(new uint8_t[kBufferBytes]);
        const size_t fill = size_t(std::min<uint64_t>(kBufferBytes, m_size - at));
        m_bufferStart = at;
        m_bufferBytes = ReadUpTo(at, m_buffer.get(), fill);
        // The bytes that did arrive are still copied out on the next turn; if more are needed,
        // MayReadFile then refuses.
        if (m_bufferBytes < fill) m_stop = MusicStop::kShrank;
        if (m_bufferBytes == 0) break;
    }
    return have;
}

size_t MusicFile::Read(void* out, size_t count) {
    if (m_fd < 0 || m_stop != MusicStop::kNone) return 0;
    uint64_t wanted = std::min<uint64_t>(count, m_size - m_position);
    // What lies before the audio is free; the rest is paid for.
    const uint64_t free = m_position < m_audioStart ? std::min(wanted, m_audioStart - m_position) : 0;
    // With 100 bytes left before the audio, a budget of 50 and 200 wanted, 150 are read and the
    // budget is marked as overrun.
    if (wanted - free > m_budget) {
        wanted = free + m_budget;
        m_overBudget = true;
    }
    auto* bytes = static_cast<uint8_t*>(out);
    const size_t n = Fetch(m_position, bytes, size_t(wanted));
    if (m_replaceSizeField) {
        // Tested byte by byte because a read may begin or end inside the four-byte field.
        for (uint64_t i = 0; i < 4; ++i) {
            const uint64_t at = m_sizeFieldAt + i;
            if (at >= m_position && at - m_position < n) bytes[at - m_position] = m_sizeField[i];
        }
    }
    m_position += n;
    m_bytesRead += n;
    m_budget -= n > free ? n - free : 0;
    return n;
}
// Accepts positions from m_first to m_size inclusive and leaves the position alone on failure.
// Seeking back returns no budget, so audio read again is charged again.
bool MusicFile::Seek(int64_t offset, Origin origin) {
    if (m_fd < 0) return false;
    const uint64_t base = origin == kFromStart ? m_first : origin == kFromCurrent ? m_position : m_size;
    // Compared without forming the sum, which a huge offset would overflow.
    if (offset >= 0 ? uint64_t(offset) > m_size - base : uint64_t(-(offset + 1)) + 1 > base - m_first)
        return false;
    // Adding 1 before negating keeps the lowest int64_t from overflowing: -5 becomes 4, then 5.
    m_position = offset >= 0 ? base + uint64_t(offset) : base - (uint64_t(-(offset + 1)) + 1);
    return true;
}
