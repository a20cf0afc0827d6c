#include "render/Bitmap.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/GameSingletons.h"
#include "app/core/ImageChecks.h"
#include "app/core/PictureDecode.h"
#include "app/core/ThreadEnd.h"
#include "base/BoundedReader.h"
#include "base/DecodeDeadline.h"
#include "base/InstallDoor.h"
#include "base/LittleEndian.h"
#include "base/NameSafety.h"
#include "base/PrintableName.h"
#include "base/WorkerThread.h"
#include "render/Fonts.h"

namespace {

// Everything the worker touches is owned by its jobs and its queue, which the
// worker holds a share of: a decode still running at exit is abandoned, and
// the static destructors free nothing it uses. It never logs.
struct MenuPictureDecode {
    std::unique_ptr<DIBitmap> picture;
    int paletted = 0;
    bool unconvertible = false;  // a bitmap that was read but could not be converted
};

struct PictureJob {
    std::string path;  // read by the worker, under its deadline
    bool jpeg = false;
    std::string name;  // for the main thread's message
    MenuPictureDecode decoded;
    bool outOfTime = false;  // written before finished is set
    std::atomic<bool> abandoned{false};
    std::atomic<bool> finished{false};
};

struct PictureQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<PictureJob>> jobs;
};

// Main thread only: the pictures handed out empty and the decodes that fill
// them. Defined before the registry so that it outlives it.
std::vector<std::pair<const DIBitmap*, std::shared_ptr<PictureJob>>> g_PendingPictures;

}  // namespace

std::vector<std::unique_ptr<DIBitmap>> BitmapRegistry;

namespace {

// The biggest pictures are full-screen menu art; these bounds, with the
// picture size check, keep a damaged header from asking for gigabytes.
constexpr uint64_t kMaxFileBytes = 64u << 20;
constexpr uint64_t kMaxBitmapBytes = 64u << 20;

// The packed form's stream yields at most 16 copies of 255 bytes for each
// 50 bytes (a flag word and 16 three-byte copies): 81.6 bytes a byte.
constexpr uint64_t kMostUnpackedBytesPerPackedByte = 82;

// The most bytes run-length data of a picture may take: twice its worst
// legitimate encoding, every pixel a run of its own (2 bytes, RLE4 as RLE8),
// every row ended (2 bytes) and the end of the bitmap (2 bytes).
uint64_t MostRunLengthBytes(const BitmapInfoHeader& h) {
    const uint64_t width = uint64_t(std::max(h.biWidth, 0)), height = uint64_t(std::max(h.biHeight, 0));
    return 2 * (2 * width * height + 2 * height + 2);
}

bool IsRunLength(const BitmapInfoHeader& h) {
    return h.biCompression == 1 || h.biCompression == 2;
}

// The packed form's LZ stream into out: the number of bytes written at the end
// token, or -1. With startOnly, the first out.size() bytes: it stops there.
int64_t UnpackLz(std::span<const uint8_t> stream, std::span<uint8_t> out, bool startOnly) {
    BoundedReader in(stream);
    if (stream.empty()) return -1;
    size_t written = 0;
    // A group of 16 tokens yields at most 4,080 bytes.
    for (uint64_t groups = 1;; ++groups) {
        if (groups % 64 == 1 && DecodeOutOfTime()) return -1;
        const unsigned flags = in.U16();
        if (!in.Ok()) return -1;
        for (int k = 0; k < 16; ++k) {
            if (startOnly && written == out.size()) return int64_t(written);
            if (!(flags & (1u << k))) {
                const uint8_t literal = in.U8();
                if (!in.Ok() || written >= out.size()) return -1;
                out[written++] = literal;
                continue;
            }
            const unsigned v = in.U16();
            const size_t distance = v >> 4;
            size_t length = (v & 15) + 3;
            if ((v & 15) == 15) {
                const uint8_t e = in.U8();
                if (!in.Ok()) return -1;
                if (e == 254) continue;
                if (e > 237) return int64_t(written);
                length = e + 18u;
            }
            if (startOnly) length = std::min(length, out.size() - written);
            if (!in.Ok() || distance > written || length > out.size() - written) return -1;
            // Front to back, one byte at a time: a short distance repeats.
            for (size_t i = 0; i < length; ++i, ++written) out[written] = out[written - distance];
        }
    }
}

struct Layout {
    BitmapInfoHeader header;
    uint32_t colours = 0;
    size_t tableOffset = 0;
    size_t pixelOffset = 0;
    size_t pixelBytes = 0;
    bool ok = false;
};

BitmapInfoHeader ParseHeader(std::span<const uint8_t> bytes) {
    BoundedReader in(bytes);
    BitmapInfoHeader h;
    h.biSize = in.U32();
    h.biWidth = static_cast<int32_t>(in.U32());
    h.biHeight = static_cast<int32_t>(in.U32());
    h.biPlanes = in.U16();
    h.biBitCount = in.U16();
    h.biCompression = in.U32();
    h.biSizeImage = in.U32();
    h.biXPelsPerMeter = static_cast<int32_t>(in.U32());
    h.biYPelsPerMeter = static_cast<int32_t>(in.U32());
    h.biClrUsed = in.U32();
    h.biClrImportant = in.U32();
    return in.Ok() ? h : BitmapInfoHeader{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// Where the colour table and the pixels of a bitmap in memory lie, every
// offset checked against the block.
Layout GetLayout(const InMemoryBitmap& bitmap) {
    Layout l;
    if (bitmap.size() < kBitmapInfoHeaderSize) return l;
    l.header = ParseHeader(bitmap);
    if (l.header.biSize < kBitmapInfoHeaderSize || l.header.biSize > bitmap.size()) return l;
    l.colours = BitmapColourCount(l.header);
    l.tableOffset = l.header.biSize;
    const uint64_t pixelOffset = uint64_t(l.header.biSize) + uint64_t(l.colours) * 4;
    if (pixelOffset > bitmap.size()) return l;
    l.pixelOffset = static_cast<size_t>(pixelOffset);
    l.pixelBytes = bitmap.size() - l.pixelOffset;
    l.ok = true;
    return l;
}

std::unique_ptr<InMemoryBitmap> ExpandRunLength(std::unique_ptr<InMemoryBitmap> bitmap) {
    const Layout l = GetLayout(*bitmap);
    if (!l.ok) return nullptr;
    const BitmapInfoHeader& h = l.header;
    if (!IsRunLength(h)) return bitmap;
    if (!PictureSizeFault(h.biWidth, h.biHeight, 1, kMaxMenuPictureSide).empty()) return nullptr;
    const bool rle8 = h.biCompression == 1;
    const int64_t width = h.biWidth, height = h.biHeight;
    const int64_t rowSize = (width + 3) & ~int64_t(3);
    if (uint64_t(rowSize) * uint64_t(height) > kMaxBitmapBytes) return nullptr;
    const size_t outBytes = static_cast<size_t>(rowSize * height);

    auto out = std::make_unique<InMemoryBitmap>(l.pixelOffset + outBytes, 0);
    std::memcpy(out->data(), bitmap->data(), l.pixelOffset);
    uint8_t* pixels = out->data() + l.pixelOffset;
    const size_t length = std::min<size_t>(h.biSizeImage, l.pixelBytes);
    if (length > MostRunLengthBytes(h)) return nullptr;

    BoundedReader in(std::span<const uint8_t>(bitmap->data() + l.pixelOffset, length));
    // x and y only grow. Pixels past a row's end are dropped, and once the
    // last row is full nothing more can be put.
    int64_t x = 0, y = 0;
    uint64_t steps = 0;
    const auto put = [&](int count, auto pixel) {
        const int64_t n = std::clamp<int64_t>(width - x, 0, count);
        for (int i = 0; i < n; ++i) pixels[y * rowSize + x + i] = pixel(i);
        x += count;
    };
    while (y < height && !(y == height - 1 && x >= width) && in.Remaining() >= 2) {
        // Each step puts at most 255 pixels.
        if (++steps % 1024 == 0 && DecodeOutOfTime()) return nullptr;
        const uint8_t count = in.U8(), value = in.U8();
        if (count > 0) {
            put(count, [&](int i) -> uint8_t {
                return rle8 ? value : (i & 1) ? (value & 15) : (value >> 4);
            });
        } else if (value == 0) {
            ++y;
            x = 0;
            if (DecodeOutOfTime()) return nullptr;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (in.Remaining() < 2) break;
            x += in.U8();
            y += in.U8();
        } else {
            const size_t bytes = rle8 ? value : (value + 1u) / 2;
            auto literal = in.Bytes((bytes + 1) & ~size_t(1));  // padded to an even count
            if (!in.Ok()) break;
            put(value, [&](int i) -> uint8_t {
                return rle8      ? literal[size_t(i)]
                       : (i & 1) ? (literal[size_t(i / 2)] & 15)
                                 : (literal[size_t(i / 2)] >> 4);
            });
        }
    }
    BitmapInfoHeader expanded = h;
    expanded.biBitCount = 8;
    expanded.biCompression = 0;
    expanded.biSizeImage = static_cast<uint32_t>(outBytes);
    expanded.biClrUsed = l.colours;
    SetBitmapHeader(*out, expanded);
    return out;
}

std::unique_ptr<InMemoryBitmap> ReadPlainBitmap(std::span<const uint8_t> file) {
    BoundedReader in(file);
    uint32_t pixelOffset = 0;
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') {
        pixelOffset = in.U32At(10);
        in.Skip(14);
    }
    const uint64_t headerStart = in.Pos();
    auto raw = in.Bytes(kBitmapInfoHeaderSize);
    if (!in.Ok()) return nullptr;
    BitmapInfoHeader h = ParseHeader(raw);
    const bool core = h.biSize == 12;
    if (core) {
        BitmapInfoHeader rebuilt;
        rebuilt.biSize = 40;
        rebuilt.biWidth = raw[4] | raw[5] << 8;
        rebuilt.biHeight = raw[6] | raw[7] << 8;
        rebuilt.biPlanes = static_cast<uint16_t>(raw[8] | raw[9] << 8);
        rebuilt.biBitCount = static_cast<uint16_t>(raw[10] | raw[11] << 8);
        h = rebuilt;
        in.Seek(headerStart + 12);
    }
    // The block keeps its colour table right behind a 40-byte header, whatever
    // header the file had.
    h.biSize = kBitmapInfoHeaderSize;
    if (h.biSizeImage == 0) {
        // Each factor is bounded before the product, which a damaged header overflows.
        const int64_t rowBytes = ((int64_t(h.biBitCount) * h.biWidth + 31) >> 5) * 4;
        if (rowBytes < 0 || h.biHeight < 0 || uint64_t(rowBytes) > kMaxBitmapBytes ||
            uint64_t(h.biHeight) > kMaxBitmapBytes)
            return nullptr;
        const uint64_t size = uint64_t(rowBytes) * uint64_t(h.biHeight);
        if (size > kMaxBitmapBytes) return nullptr;
        h.biSizeImage = static_cast<uint32_t>(size);
    }
    if (h.biClrUsed == 0 && h.biBitCount <= 8) h.biClrUsed = 1u << h.biBitCount;
    const uint64_t entrySize = core ? 3 : 4;
    if (!in.Fits(in.Pos(), uint64_t(h.biClrUsed) * entrySize)) return nullptr;
    auto table = in.Bytes(uint64_t(h.biClrUsed) * entrySize);
    if (pixelOffset != 0) in.Seek(uint64_t(pixelOffset));
    if (!in.Ok() || static_cast<int32_t>(h.biSizeImage) < 0 || h.biSizeImage > kMaxBitmapBytes ||
        (IsRunLength(h) && h.biSizeImage > MostRunLengthBytes(h)))
        return nullptr;
    auto pixels = in.Bytes(h.biSizeImage);
    if (!in.Ok()) return nullptr;

    auto bitmap =
        std::make_unique<InMemoryBitmap>(kBitmapInfoHeaderSize + size_t(h.biClrUsed) * 4 + pixels.size(), 0);
    SetBitmapHeader(*bitmap, h);
    uint8_t* colours = bitmap->data() + kBitmapInfoHeaderSize;
    for (uint32_t i = 0; i < h.biClrUsed; ++i)
        std::memcpy(colours + i * 4, table.data() + i * entrySize, entrySize);
    std::memcpy(colours + size_t(h.biClrUsed) * 4, pixels.data(), pixels.size());
    return bitmap;
}

std::string AssetPath(const char* name, const char* extension) {
    PathString path;
    path.JoinPath(g_AppContext.menuArtFolder.c_str(), name, extension);
    return ResolveBackslashPath(path.c_str());
}

bool IsFile(const std::string& path) {
    return door::Lookup(path) == door::PathKind::kFile;
}

DIBitmap* Register(std::unique_ptr<DIBitmap> bitmap) {
    BitmapRegistry.push_back(std::move(bitmap));
    return BitmapRegistry.back().get();
}

std::unique_ptr<DIBitmap> DecodeJpeg(std::span<const uint8_t> bytes, uint64_t budgetNs) {
    const DecodedPicture rgb = DecodePicture(bytes, {kJpegPicture, kMaxMenuPictureSide, budgetNs, 3, false});
    if (rgb.outcome != PictureOutcome::kDecoded) return nullptr;
    auto picture = std::make_unique<DIBitmap>();
    picture->width = rgb.width;
    picture->height = rgb.height;
    picture->pixels.resize(size_t(rgb.width) * size_t(rgb.height));
    const uint8_t* in = rgb.pixels.get();
    for (size_t row = 0; row < size_t(rgb.height); ++row) {
        if (row % 64 == 0 && DecodeOutOfTime()) return nullptr;
        for (size_t i = row * size_t(rgb.width); i < (row + 1) * size_t(rgb.width); ++i)
            picture->pixels[i] = uint32_t(in[i * 3]) << 16 | uint32_t(in[i * 3 + 1]) << 8 | in[i * 3 + 2];
    }
    return picture;
}

// Decodes and reads no global state, so that the worker may run it. budgetNs:
// the deadline the caller has set.
MenuPictureDecode DecodeMenuPicture(std::span<const uint8_t> bytes, bool jpeg, uint64_t budgetNs) {
    MenuPictureDecode out;
    if (jpeg) {
        out.picture = DecodeJpeg(bytes, budgetNs);
        return out;
    }
    auto bitmap = ReadBitmapBytes(bytes);
    if (!bitmap) return out;
    out.paletted = GetBitmapHeader(*bitmap).biBitCount <= 8;
    out.picture = ConvertToDIBitmap(*bitmap);
    // A conversion called off (its time, a screen left, a stop) says nothing of the file.
    out.unconvertible = !out.picture && !DecodeOutOfTime();
    return out;
}

// A menu picture's decode works through its file and the picture it declares,
// 4 bytes a pixel; a packed bitmap's through its unpacked block too, and the
// picture that block declares. A JPEG's costs up to
// about 0.2 us of CPU a pixel (a progressive one of four components whose
// scans visit each block the most times the checks allow) and a BMP's about
// 30 ns a byte, so above 4 MB (1,024 x 1,024 pixels) it may hold the window
// for more than a quarter of a second on a loaded machine. Larger pictures are
// decoded by a worker where the screen can go on without them, and refused
// elsewhere: the 640 x 480 frame shows a fraction of them anyway.
constexpr uint64_t kMaxInlineDecodeWork = uint64_t(4) << 20;

// The CPU time the worker gives one picture, over twice the costliest the
// checks let through: a progressive JPEG of 16,384 x 1,024 whose scans visit
// each block 32 times, every coefficient by the decoder's slowest path, took
// 7.3 to 7.6 s on a loaded machine (an ordinary picture of that size 2 to
// 2.5 s). Past it the picture is refused as on the main thread, and the
// worker goes on to the next; a stop or a screen left calls it off at once.
constexpr uint64_t kWorkerDecodeBudgetNs = 20'000'000'000;

struct PictureShare {
    uint64_t spentNs = 0;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};
PictureShare g_Share;  // main thread only

// What is left of the screen's share; 0 once it is spent.
uint64_t ShareLeftNs() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now() - g_Share.since).count();
    if (ms > 0) {
        const uint64_t returned = uint64_t(ms) * kShareReturnedPerMsNs;
        g_Share.spentNs = g_Share.spentNs > returned ? g_Share.spentNs - returned : 0;
        g_Share.since += milliseconds(ms);
    }
    return g_Share.spentNs < kScreenPictureShareNs ? kScreenPictureShareNs - g_Share.spentNs : 0;
}

std::string ShareFault() {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", double(kScreenPictureShareNs) / 1e9);
    return std::string("the screen's pictures have taken their ") + seconds + " s of CPU time";
}

void LogRefusal(const char* name, const std::string& reason) {
    // Once the program is stopping, a picture called off is no fault of its file.
    if (StopRequested()) return;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Front-end picture %s refused: %s", PrintableName(name).c_str(),
                reason.c_str());
}

// Pictures decoded for their size, each kept for the load that shows it, so
// that a picture is decoded once. A refusal is kept too: a picture that ran
// out of time would otherwise take its time again.
struct MeasuredPicture {
    std::string name;
    DIBitmap* picture = nullptr;
    int paletted = 0;
};
constexpr size_t kMostMeasured = 16;      // of at most 4 MB each
std::vector<MeasuredPicture> g_Measured;  // main thread only

struct DecodeCount {
    uint64_t work = 0;
    std::string fault;  // the JPEG checks' refusal, or their time
};

// The count is made by the reader that decodes the file, chosen by its name
// as the decode is: a .jpg by the decoder's checks and header, run under the
// caller's deadline; a .bmp by the program's bitmap reader, whatever the
// decoder would make of its first bytes.
DecodeCount DecodeWork(std::span<const uint8_t> bytes, bool jpeg, uint64_t budgetNs) {
    const uint64_t file = bytes.size();
    if (jpeg) {
        const PictureSize size =
            ReadPictureSize(bytes, {kJpegPicture, kMaxMenuPictureSide, budgetNs, 3, false});
        if (size.outcome != PictureOutcome::kDecoded) return {file, size.reason};
        return {std::max(file, uint64_t(size.width) * uint64_t(size.height) * 4), {}};
    }
    // Run-length and packed bitmaps, which the decoder does not read, and
    // bitmaps without their file header.
    BoundedReader in(bytes);
    if (file >= 4 && std::memcmp(bytes.data(), "QZT1", 4) == 0) {
        // A block of a few kilobytes may hold a run-length picture of 4,096 x 4,096.
        uint8_t start[kBitmapInfoHeaderSize];
        uint64_t pixels = 0;
        if (file > 8 && UnpackLz(bytes.subspan(8), start, true) == int64_t(sizeof start)) {
            const BitmapInfoHeader h = ParseHeader(start);
            pixels = uint64_t(std::abs(int64_t(h.biWidth))) * uint64_t(std::abs(int64_t(h.biHeight)));
        }
        return {std::max({file, uint64_t(in.U32At(4)), pixels * 4}), {}};
    }
    const uint64_t at = file >= 2 && bytes[0] == 'B' && bytes[1] == 'M' ? 14 : 0;
    const bool core = in.U32At(at) == 12;
    const uint64_t width = core ? in.U16At(at + 4) : uint64_t(std::abs(int64_t(int32_t(in.U32At(at + 4)))));
    const uint64_t height = core ? in.U16At(at + 6) : uint64_t(std::abs(int64_t(int32_t(in.U32At(at + 8)))));
    return {in.Ok() ? std::max(file, width * height * 4) : file, {}};
}

void RunPictureWorker(std::shared_ptr<PictureQueue> queue) {
    for (;;) {
        std::shared_ptr<PictureJob> job;
        {
            std::unique_lock lock(queue->mutex);
            queue->wake.wait(lock, [&queue] { return !queue->jobs.empty(); });
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        // One decode at a time: a picture left before it was started costs
        // nothing, and memory holds one large decode however often screens
        // change.
        try {
            if (!job->abandoned.load()) {
                ScopedDecodeCancel cancel(job->abandoned);
                ScopedDecodeDeadline deadline(kWorkerDecodeBudgetNs);
                const PictureFileBytes file = ReadPictureFile(job->path, kMaxFileBytes);
                if (file.outcome == PictureOutcome::kDecoded)
                    job->decoded = DecodeMenuPicture(file.bytes, job->jpeg, kWorkerDecodeBudgetNs);
                job->outOfTime = deadline.Expired() && !job->abandoned.load();
                if (job->outOfTime) job->decoded = {};
            }
        } catch (const std::bad_alloc&) {
        }
        job->finished.store(true, std::memory_order_release);
    }
}

// Null when no thread could be started.
std::shared_ptr<PictureQueue> ThePictureQueue() {
    static std::shared_ptr<PictureQueue> queue = [] {
        auto made = std::make_shared<PictureQueue>();
        try {
            StartWorkerThread(EndSdlThread, RunPictureWorker, made).detach();
        } catch (const std::system_error&) {
            return std::shared_ptr<PictureQueue>();
        }
        return made;
    }();
    return queue;
}

auto FindPending(const DIBitmap* picture) {
    return std::find_if(g_PendingPictures.begin(), g_PendingPictures.end(),
                        [picture](const auto& pending) { return pending.first == picture; });
}

enum class PictureUse { kNow, kLater };

DIBitmap* RegisterDecoded(MenuPictureDecode decoded, const char* name, int* paletted) {
    if (decoded.paletted && paletted) *paletted = 1;
    if (decoded.unconvertible)
        g_AppContext.ReportMessage("Problem Creating DIBitmap %s, check palette!", name);
    return decoded.picture ? Register(std::move(decoded.picture)) : nullptr;
}

// A picture too large to decode now, or past the screen's share, is refused
// or queued for the worker.
DIBitmap* LoadMenuPicture(const char* name, int* paletted, PictureUse use) {
    if (!name || !NameStaysInFolder(name, true)) return nullptr;
    const auto measured = std::find_if(g_Measured.begin(), g_Measured.end(),
                                       [name](const MeasuredPicture& m) { return m.name == name; });
    if (measured != g_Measured.end()) {
        DIBitmap* picture = measured->picture;
        if (picture && measured->paletted && paletted) *paletted = 1;
        g_Measured.erase(measured);
        return picture;
    }
    const uint64_t shareLeftNs = ShareLeftNs();
    if (!shareLeftNs && use == PictureUse::kNow) {
        LogRefusal(name, ShareFault());
        return nullptr;
    }
    std::string path = AssetPath(name, "bmp");
    const bool jpeg = !IsFile(path);
    if (jpeg) path = AssetPath(name, "jpg");
    if (jpeg && !IsFile(path)) return nullptr;
    uint64_t fileBytes = 0;
    if (door::Lookup(path, &fileBytes) != door::PathKind::kFile || fileBytes > kMaxFileBytes) return nullptr;
    const auto tooMuchWork = [name](uint64_t work) {
        LogRefusal(name, "its decode works through " + std::to_string(work >> 20) +
                             " MB, more than a picture shown at once may");
    };
    // With the share spent, a picture that may come later is not read here at
    // all, nor is one whose file alone is more than the calling thread may
    // work through: the worker reads it.
    std::string leftToWorker = shareLeftNs ? "" : ShareFault();
    if (shareLeftNs && fileBytes > kMaxInlineDecodeWork) {
        if (use == PictureUse::kNow) {
            tooMuchWork(fileBytes);
            return nullptr;
        }
    } else if (shareLeftNs) {
        // The read, the count and the decode share one deadline, set before
        // the first byte is read: a picture's budget, or what is left of the
        // screen's share.
        const uint64_t budgetNs = std::min(kPictureDecodeBudgetNs, shareLeftNs);
        const bool cutByShare = budgetNs < kPictureDecodeBudgetNs;
        ScopedDecodeDeadline deadline(budgetNs);
        struct Spent {
            const ScopedDecodeDeadline& deadline;
            ~Spent() { g_Share.spentNs += deadline.SpentNs(); }
        } spent{deadline};
        const auto outOfTime = [&] {
            if (cutByShare && use == PictureUse::kLater) {
                leftToWorker = ShareFault();
                return false;
            }
            LogRefusal(name, cutByShare ? ShareFault() : DecodeTimeFault(kPictureDecodeBudgetNs));
            return true;
        };
        const PictureFileBytes file = ReadPictureFile(path, kMaxInlineDecodeWork);
        const DecodeCount count = file.outcome == PictureOutcome::kDecoded
                                      ? DecodeWork(file.bytes, jpeg, budgetNs)
                                      : DecodeCount{fileBytes, file.reason};
        if (deadline.Expired()) {
            if (outOfTime()) return nullptr;
        } else if (file.outcome == PictureOutcome::kOutOfTime) {
            return nullptr;  // called off: the program is ending
        } else if (!count.fault.empty()) {
            LogRefusal(name, count.fault);
            return nullptr;
        } else if (count.work <= kMaxInlineDecodeWork) {
            MenuPictureDecode decoded = DecodeMenuPicture(file.bytes, jpeg, budgetNs);
            if (!deadline.Expired()) return RegisterDecoded(std::move(decoded), name, paletted);
            if (outOfTime()) return nullptr;
        } else if (use == PictureUse::kNow) {
            tooMuchWork(count.work);
            return nullptr;
        }
    }
    if (!leftToWorker.empty())
        SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "Front-end picture %s left to the worker: %s",
                    PrintableName(name).c_str(), leftToWorker.c_str());
    std::shared_ptr<PictureQueue> queue = ThePictureQueue();
    if (!queue) return nullptr;
    auto job = std::make_shared<PictureJob>();
    job->path = std::move(path);
    job->jpeg = jpeg;
    job->name = name;
    DIBitmap* placeholder = Register(std::make_unique<DIBitmap>());
    g_PendingPictures.emplace_back(placeholder, job);
    {
        std::lock_guard lock(queue->mutex);
        queue->jobs.push_back(std::move(job));
    }
    queue->wake.notify_one();
    return placeholder;
}

}  // namespace

BitmapInfoHeader GetBitmapHeader(const InMemoryBitmap& bitmap) {
    if (bitmap.size() < kBitmapInfoHeaderSize) return BitmapInfoHeader{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return ParseHeader(bitmap);
}

void SetBitmapHeader(InMemoryBitmap& bitmap, const BitmapInfoHeader& h) {
    if (bitmap.size() < kBitmapInfoHeaderSize) bitmap.resize(kBitmapInfoHeaderSize);
    const std::span<uint8_t> p(bitmap);
    StoreLe32(p, 0, h.biSize);
    StoreLe32(p, 4, static_cast<uint32_t>(h.biWidth));
    StoreLe32(p, 8, static_cast<uint32_t>(h.biHeight));
    StoreLe16(p, 12, h.biPlanes);
    StoreLe16(p, 14, h.biBitCount);
    StoreLe32(p, 16, h.biCompression);
    StoreLe32(p, 20, h.biSizeImage);
    StoreLe32(p, 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    StoreLe32(p, 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    StoreLe32(p, 32, h.biClrUsed);
    StoreLe32(p, 36, h.biClrImportant);
}

uint32_t BitmapColourCount(const BitmapInfoHeader& h) {
    if (h.biClrUsed != 0) return h.biClrUsed;
    return h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
}

uint8_t* GetBitmapPixels(InMemoryBitmap& bitmap) {
    Layout l = GetLayout(bitmap);
    return l.ok ? bitmap.data() + l.pixelOffset : nullptr;
}

const uint8_t* GetBitmapPixels(const InMemoryBitmap& bitmap) {
    Layout l = GetLayout(bitmap);
    return l.ok ? bitmap.data() + l.pixelOffset : nullptr;
}

size_t GetBitmapPixelBytes(const InMemoryBitmap& bitmap) {
    return GetLayout(bitmap).pixelBytes;
}

int PackedBitmapLz(std::span<const uint8_t> stream, std::span<uint8_t> out) {
    const int64_t written = UnpackLz(stream, out, false);
    return written > INT_MAX ? -1 : static_cast<int>(written);
}

std::unique_ptr<InMemoryBitmap> ReadBitmapBytes(std::span<const uint8_t> file, int maxSide) {
    const uint64_t mostBytes = std::min(kMaxBitmapBytes, MostPictureFileBytes(maxSide));
    std::unique_ptr<InMemoryBitmap> bitmap;
    if (file.size() >= 4 && std::memcmp(file.data(), "QZT1", 4) == 0) {
        BoundedReader in(file);
        const int32_t length = static_cast<int32_t>(in.U32At(4));
        if (!in.Ok() || length < 0 || uint64_t(length) > mostBytes ||
            uint64_t(length) > (file.size() - 8) * kMostUnpackedBytesPerPackedByte)
            return nullptr;
        bitmap = std::make_unique<InMemoryBitmap>(size_t(length), 0);
        if (PackedBitmapLz(file.subspan(8), *bitmap) != length) return nullptr;
    } else {
        if (file.size() > mostBytes) return nullptr;
        bitmap = ReadPlainBitmap(file);
        if (!bitmap) return nullptr;
    }
    // Before run-length data is expanded; rows stored top-down say so with a negative height.
    const BitmapInfoHeader h = GetBitmapHeader(*bitmap);
    if (int64_t(h.biWidth) > maxSide || std::abs(int64_t(h.biHeight)) > maxSide) return nullptr;
    return ExpandRunLength(std::move(bitmap));
}

std::unique_ptr<InMemoryBitmap> ReadBitmapFile(const char* path, int maxSide) {
    if (!path) return nullptr;
    ScopedDecodeDeadline deadline(kPictureDecodeBudgetNs);
    const PictureFileBytes file =
        ReadPictureFile(ResolveBackslashPath(path), std::min(kMaxFileBytes, MostPictureFileBytes(maxSide)));
    std::unique_ptr<InMemoryBitmap> bitmap;
    if (file.outcome == PictureOutcome::kDecoded) bitmap = ReadBitmapBytes(file.bytes, maxSide);
    if (deadline.Expired() && !StopRequested()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Picture %s refused: %s", PrintableName(path, 400).c_str(),
                    DecodeTimeFault(kPictureDecodeBudgetNs).c_str());
        return nullptr;
    }
    return bitmap;
}

std::unique_ptr<DIBitmap> ConvertToDIBitmap(const InMemoryBitmap& bitmap) {
    const Layout l = GetLayout(bitmap);
    if (!l.ok) return nullptr;
    const BitmapInfoHeader& h = l.header;
    const unsigned bits = h.biBitCount;
    if (h.biCompression != 0) return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
    // Rows stored top-down say so with a negative height.
    if (!PictureSizeFault(h.biWidth, std::abs(int64_t(h.biHeight)), 4, kMaxMenuPictureSide).empty())
        return nullptr;
    const uint64_t width = uint64_t(h.biWidth);
    const uint64_t height = uint64_t(std::abs(int64_t(h.biHeight)));
    const uint64_t rowBytes = (bits * width + 31) / 32 * 4;
    if (rowBytes * height > l.pixelBytes) return nullptr;

    auto picture = std::make_unique<DIBitmap>();
    picture->width = static_cast<int32_t>(width);
    picture->height = static_cast<int32_t>(height);
    picture->pixels.assign(width * height, 0);
    const uint8_t* table = bitmap.data() + l.tableOffset;
    const uint8_t* pixels = bitmap.data() + l.pixelOffset;
    for (uint64_t i = 0; i < height; ++i) {
        if (DecodeOutOfTime()) return nullptr;
        const uint64_t stored = h.biHeight > 0 ? height - 1 - i : i;
        const uint8_t* row = pixels + stored * rowBytes;
        uint32_t* dst = picture->pixels.data() + i * width;
        if (bits >= 24) {
            for (uint64_t j = 0; j < width; ++j) {
                const uint8_t* p = row + j * bits / 8;
                dst[j] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
            continue;
        }
        const unsigned perByte = 8 / bits, mask = (1u << bits) - 1;
        for (uint64_t j = 0; j < width; ++j) {
            const unsigned index = (row[j / perByte] >> (8 - bits * (j % perByte + 1))) & mask;
            if (index >= l.colours) continue;
            const uint8_t* c = table + index * 4;
            dst[j] = uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
        }
    }
    return picture;
}

DIBitmap* LoadBitmap(const char* name, int* paletted) {
    return LoadMenuPicture(name, paletted, PictureUse::kNow);
}

DIBitmap* LoadBitmapInBackground(const char* name, int* paletted) {
    return LoadMenuPicture(name, paletted, PictureUse::kLater);
}

void MeasureBitmap(const char* name, int32_t size[2]) {
    size[0] = size[1] = 0;
    if (!name) return;
    MeasuredPicture kept{name, nullptr, 0};
    kept.picture = LoadBitmap(name, &kept.paletted);
    GetBitmapSize(kept.picture, size);
    if (g_Measured.size() >= kMostMeasured) {
        if (g_Measured.front().picture) FreeBitmap(g_Measured.front().picture);
        g_Measured.erase(g_Measured.begin());
    }
    g_Measured.push_back(std::move(kept));
}

void BeginScreenPictures() {
    g_Share = PictureShare{};
    for (const MeasuredPicture& m : g_Measured)
        if (m.picture) FreeBitmap(m.picture);
    g_Measured.clear();
}

PictureDecode PollPicture(DIBitmap* picture, int* paletted) {
    const auto it = FindPending(picture);
    if (it == g_PendingPictures.end()) return PictureDecode::kDone;
    const std::shared_ptr<PictureJob> job = it->second;
    if (!job->finished.load(std::memory_order_acquire)) return PictureDecode::kDecoding;
    g_PendingPictures.erase(it);
    if (job->outOfTime) LogRefusal(job->name.c_str(), DecodeTimeFault(kWorkerDecodeBudgetNs));
    DIBitmap* decoded = RegisterDecoded(std::move(job->decoded), job->name.c_str(), paletted);
    if (!decoded) return PictureDecode::kFailed;
    *picture = std::move(*decoded);
    FreeBitmap(decoded);
    return PictureDecode::kFilled;
}

bool MenuArtFileExists(const char* name) {
    return name && IsFile(AssetPath(name, "bmp"));
}

void FreeBitmap(DIBitmap* bitmap) {
    if (const auto pending = FindPending(bitmap); pending != g_PendingPictures.end()) {
        pending->second->abandoned = true;
        g_PendingPictures.erase(pending);
    }
    auto it = std::find_if(BitmapRegistry.begin(), BitmapRegistry.end(),
                           [bitmap](const auto& owned) { return owned.get() == bitmap; });
    if (bitmap && it != BitmapRegistry.end()) BitmapRegistry.erase(it);
}

void GetBitmapSize(const DIBitmap* bitmap, int32_t size[2]) {
    if (!bitmap) return;
    size[0] = bitmap->width;
    size[1] = bitmap->height;
}

void BlitBitmap(int dstX, int dstY, int width, int height, const DIBitmap* bitmap, int srcX, int srcY) {
    if (!bitmap) return;
    for (int64_t r = 0; r < height; ++r) {
        const int64_t sy = int64_t(srcY) + r, dy = int64_t(dstY) + r;
        if (sy < 0 || sy >= bitmap->height || dy < 0 || dy >= kFrontEndHeight) continue;
        for (int64_t c = 0; c < width; ++c) {
            const int64_t sx = int64_t(srcX) + c, dx = int64_t(dstX) + c;
            if (sx < 0 || sx >= bitmap->width || dx < 0 || dx >= kFrontEndWidth) continue;
            FrontEndFrameBuffer[dy * kFrontEndWidth + dx] = bitmap->pixels[size_t(sy * bitmap->width + sx)];
        }
    }
}

void DrawFrontEndText(uint32_t colour, int x, int y, const char* text) {
    const uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    DrawText32(GetSystemFont(16), FrontEndFrameBuffer, kFrontEndWidth * 4, kFrontEndWidth, kFrontEndHeight, x,
               y, text, rgb);
}
