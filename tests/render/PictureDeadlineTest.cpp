// The picture loaders of the front end, the HUD and the software texture maps
// against files whose decode costs far more than their header says: each is
// refused, or left to the worker, with the reason in the log, and the calling
// thread spends no more than about one picture's budget on it.
#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/core/ImageChecks.h"
#include "base/DecodeDeadline.h"
#include "render/Bitmap.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/HostileBitmaps.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/ThreadReadBytes.h"
#include "tests/support/Watchdog.h"
#include "tools/writers/BitmapWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

class LogCapture {
public:
    LogCapture() {
        LogLines().clear();
        SDL_GetLogOutputFunction(&m_log, &m_logData);
        SDL_SetLogOutputFunction(
            [](void*, int, SDL_LogPriority, const char* text) { LogLines().push_back(text); }, nullptr);
    }
    ~LogCapture() { SDL_SetLogOutputFunction(m_log, m_logData); }
    static bool Says(const std::string& a, const std::string& b) {
        for (const std::string& line : LogLines())
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }

private:
    SDL_LogOutputFunction m_log = nullptr;
    void* m_logData = nullptr;
};

// A bitmap of 8 bits a pixel, 300 x 600, every row a run of each index and a
// literal stretch, in each form the reader takes.
Bytes Indexed(uint32_t compression, bool packed) {
    constexpr int kW = 300, kH = 600;
    std::vector<uint8_t> indices(size_t(kW) * kH);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i % kW < 200 ? (i / kW) % 16 : i % 7);
    writers::BmpLayout layout;
    layout.width = kW;
    layout.height = kH;
    layout.fileHeader = !packed;
    for (uint32_t c = 0; c < 16; ++c) layout.colours.push_back(c * 0x0F0F0F);
    layout.compression = compression;
    layout.bitCount = compression == 2 ? 4 : 8;
    if (compression == 1) layout.pixels = writers::EncodeRle8(indices, kW, kH);
    if (compression == 2) layout.pixels = writers::EncodeRle4(indices, kW, kH);
    if (compression == 0) {
        const std::vector<uint32_t> values(indices.begin(), indices.end());
        layout.pixels = writers::StoreRows(values, kW, kH, 8, false);
    }
    const Bytes bmp = writers::WriteBmp(layout);
    return packed ? writers::PackQzt1(bmp) : bmp;
}

// Has the calling thread's deadline pass before it returns.
void SpendPast(const ScopedDecodeDeadline& deadline) {
    while (deadline.SpentNs() < 1'000'000) {
    }
}

// Each of the program's own readers asks for its time as it works: with the
// time spent, run-length and packed data are not expanded and no picture is
// converted, while a plain bitmap's rows are only copied.
TEST(BitmapReaderDeadline, ReadersStopOnceTheTimeIsSpent) {
    const struct {
        const char* name;
        Bytes file;
        bool readerWorks;  // whether reading it, before the conversion, asks for time
    } cases[] = {
        {"plain", Indexed(0, false), false},           {"run-length 8", Indexed(1, false), true},
        {"run-length 4", Indexed(2, false), true},     {"packed", Indexed(0, true), true},
        {"packed run-length", Indexed(1, true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<InMemoryBitmap> read = ReadBitmapBytes(c.file);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(ConvertToDIBitmap(*read), nullptr);
        {
            ScopedDecodeDeadline deadline(1);
            SpendPast(deadline);
            EXPECT_EQ(ReadBitmapBytes(c.file) != nullptr, !c.readerWorks);
            EXPECT_EQ(ConvertToDIBitmap(*read), nullptr);
        }
        EXPECT_NE(ReadBitmapBytes(c.file), nullptr);  // the time is the scope's only
    }
}

class HostilePictureTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        BeginScreenPictures();
    }
    void TearDown() override {
        BeginScreenPictures();  // the next test has the whole share
        RenderTest::TearDown();
    }
    void Write(const std::string& file, const Bytes& bytes) {
        writers::WriteFileBytes(dataDir / "assets8" / file, bytes.data(), bytes.size());
    }
};

struct HostileFile {
    const char* name;  // also the picture's name in the assets folder
    const char* extension;
    Bytes (*make)();
    // Why LoadBitmap refuses it, in the log; null: not a kind menu pictures
    // come in, refused before any decode.
    const char* why;
    int width = 4096;  // of the picture the worker fills, where it does
    // Made once for the run: the writers work through the pictures' pixels.
    const Bytes& File() const {
        static std::map<std::string, Bytes> made;
        auto [at, added] = made.try_emplace(name);
        if (added) at->second = make();
        return at->second;
    }
};

const HostileFile kHostileFiles[] = {
    {"slowjpeg", "jpg", [] { return hostile::SlowPathJpeg(1024, 1024); }, "s of CPU time"},
    {"rebuildpng", "jpg", [] { return hostile::PngOfTableRebuilds(256, 8); }, nullptr},
    {"packedrle", "bmp", [] { return hostile::PackedBigBitmap(true); }, "works through 64 MB"},
    {"packedbits", "bmp", [] { return hostile::PackedBigBitmap(false); }, "works through 64 MB"},
    // Its tables were built by the decoder's size query, before any check or
    // deadline; 32 MB of them cost 2 s. Now its size alone refuses it before
    // it is read. Under the other name the bitmap reader reads its first
    // bytes as a header of a picture far too large.
    {"tablesonly", "jpg", [] { return hostile::TablesOnlyJpeg(size_t(32) << 20); }, "works through 32 MB"},
    {"tablesasbmp", "bmp", [] { return hostile::TablesOnlyJpeg(size_t(32) << 20); }, "works through"},
    // Counted by the decoder's size query as 8 x 8 and decoded by the bitmap
    // reader as 2,049 x 2,047.
    {"twoway", "bmp", hostile::TwoWayBitmap, "works through 15 MB", 2049},
};

// Where a picture must be there at once it is refused, named in the log with
// why; the call costs the main thread no more than about one budget.
TEST_F(HostilePictureTest, PicturesShownAtOnceAreRefusedWithTheirReason) {
    for (const HostileFile& f : kHostileFiles) {
        SCOPED_TRACE(f.name);
        Write(std::string(f.name) + "." + f.extension, f.File());
        BeginScreenPictures();
        LogCapture log;
        testsupport::Watchdog watchdog(f.name, std::chrono::seconds(60));
        const uint64_t before = ThreadCpuNs();
        DIBitmap* picture = LoadBitmap(f.name);
        EXPECT_LT(ThreadCpuNs() - before, hostile::kMostDecodeCpuNs);
        EXPECT_EQ(picture, nullptr);
        if (picture) FreeBitmap(picture);
        if (f.why) {
            EXPECT_TRUE(LogCapture::Says(std::string(f.name) + " refused", f.why));
        }
    }
    EXPECT_TRUE(BitmapRegistry.empty());
}

// Where a picture may come later, the calling thread does not decode it: it
// comes back empty for the worker, or refused. The worker's decode then
// ends, filled or failed, and a failure for time is named in the log.
TEST_F(HostilePictureTest, PicturesThatMayComeLaterLeaveTheCallingThreadAtOnce) {
    for (const HostileFile& f : kHostileFiles) {
        SCOPED_TRACE(f.name);
        Write(std::string(f.name) + "." + f.extension, f.File());
        BeginScreenPictures();
        LogCapture log;
        testsupport::Watchdog watchdog(f.name, std::chrono::seconds(120));
        const uint64_t before = ThreadCpuNs();
        DIBitmap* picture = LoadBitmapInBackground(f.name);
        EXPECT_LT(ThreadCpuNs() - before, hostile::kMostDecodeCpuNs);
        if (!picture) continue;
        EXPECT_EQ(picture->width, 0) << "decoded on the calling thread";
        PictureDecode state = PollPicture(picture);
        while (state == PictureDecode::kDecoding) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            state = PollPicture(picture);
        }
        if (state == PictureDecode::kFilled) {
            EXPECT_EQ(picture->width, f.width);
        }
        FreeBitmap(picture);
    }
    EXPECT_TRUE(BitmapRegistry.empty());
}

// A picture's file is read as a step of its decode. One larger than the
// calling thread may decode is not read there at all: its size refuses it, or
// leaves it to the worker. The 48 MB tables-only JPEG cost 0.6 s of reading
// before anything looked at it.
TEST_F(HostilePictureTest, AFileTooLargeForTheCallingThreadIsNotReadThere) {
    Write("tables48.jpg", hostile::TablesOnlyJpeg(size_t(48) << 20));
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "LoadBitmapInBackground" : "LoadBitmap");
        BeginScreenPictures();
        testsupport::Watchdog watchdog("tables48", std::chrono::seconds(60));
        const int64_t readBefore = testsupport::ThreadReadBytes();
        const uint64_t before = ThreadCpuNs();
        DIBitmap* picture = later ? LoadBitmapInBackground("tables48") : LoadBitmap("tables48");
        EXPECT_LT(ThreadCpuNs() - before, 250'000'000u);
        if (readBefore >= 0) {
            EXPECT_LT(testsupport::ThreadReadBytes() - readBefore, int64_t(1) << 20);
        }
        if (!picture) continue;
        EXPECT_TRUE(later);
        PictureDecode state = PollPicture(picture);
        while (state == PictureDecode::kDecoding) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            state = PollPicture(picture);
        }
        EXPECT_EQ(state, PictureDecode::kFailed);
        FreeBitmap(picture);
    }
    EXPECT_TRUE(BitmapRegistry.empty());
}

// The screen's share counts the reading of its pictures: pictures cheap to
// decode but not to read are refused once their reads have taken the share.
TEST_F(HostilePictureTest, TheScreensShareCountsTheRead) {
    Write("padded.jpg", hostile::CommentPaddedJpeg((size_t(4) << 20) - (size_t(128) << 10)));
    LogCapture log;
    testsupport::Watchdog watchdog("padded", std::chrono::seconds(120));
    const uint64_t before = ThreadCpuNs();
    bool refused = false;
    while (!refused && ThreadCpuNs() - before < 4 * kScreenPictureShareNs) {
        DIBitmap* picture = LoadBitmap("padded");
        refused = !picture;
        if (picture) {
            EXPECT_EQ(picture->width, 8);
            FreeBitmap(picture);
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(LogCapture::Says("padded refused", "the screen's pictures have taken their"));
}

// The HUD's sprites and the software texture maps are read on the main
// thread as a match is set up: none of the files is read in more than about
// a budget, whatever its kind or size.
TEST_F(HostilePictureTest, TheHudAndTextureMapReadersRefuseThemAtOnce) {
    for (const int maxSide : {kMaxHudSpriteSide, kMaxTextureSide}) {
        for (const HostileFile& f : kHostileFiles) {
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(maxSide));
            const Bytes& file = f.File();
            const std::string path = (dataDir / "assets8" / "sprite.bmp").string();
            writers::WriteFileBytes(path, file.data(), file.size());
            const uint64_t before = ThreadCpuNs();
            EXPECT_EQ(ReadBitmapFile(path.c_str(), maxSide), nullptr);
            EXPECT_LT(ThreadCpuNs() - before, hostile::kMostDecodeCpuNs);
        }
    }
}

// A packed bitmap counts the picture its block declares, not the block: a
// 2 KB file of a 4,096 x 4,096 picture goes to the worker, and one of 1,024 x
// 1,024 is still decoded at once.
TEST_F(HostilePictureTest, APackedBitmapCountsThePictureItsBlockDeclares) {
    Write("large.bmp", hostile::PackedBigBitmap(true, 2048));
    Write("small.bmp", hostile::PackedBigBitmap(true, 1024));
    LogCapture log;
    EXPECT_EQ(LoadBitmap("large"), nullptr);
    EXPECT_TRUE(LogCapture::Says("large", "refused"));
    DIBitmap* small = LoadBitmap("small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 1024);
    EXPECT_EQ(small->pixels.back(), 0xC0B0A0u);
    FreeBitmap(small);
    DIBitmap* later = LoadBitmapInBackground("large");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->width, 0);
    FreeBitmap(later);
}

}  // namespace
