// The one door to the picture decoder: each loader's hostile files are
// refused with their reason, every step runs under the calling thread's
// deadline, and a flip is asked per call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/core/PictureDecode.h"
#include "base/DecodeDeadline.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/ThreadReadBytes.h"
#include "tests/support/Watchdog.h"
#include "tools/writers/BitmapWriter.h"
#include "tools/writers/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 24-bit BMP of 3 x 4 pixels whose rows are each of one colour, from the top.
Bytes RowsBmp() {
    std::vector<uint32_t> picture;
    for (uint32_t row = 0; row < 4; ++row) picture.insert(picture.end(), 3, 0x102030u * (row + 1));
    writers::BmpLayout layout;
    layout.width = 3;
    layout.height = 4;
    layout.bitCount = 24;
    layout.pixels = writers::StoreRows(picture, 3, 4, 24, false);
    return writers::WriteBmp(layout);
}

// Each loader's limits against the files made for it: the outcome and the
// words of its reason. The calling thread spends no more than about a budget.
TEST(PictureDoor, EachLoadersHostileFilesAreRefusedWithTheirReason) {
    const PictureLimits menu{kJpegPicture, kMaxMenuPictureSide, kPictureDecodeBudgetNs, 3, false};
    const PictureLimits texture{kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, true};
    const PictureLimits browser{kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, false};
    const PictureLimits prompt{kPngPicture, 256, kPictureDecodeBudgetNs, 4, false};
    const Bytes tables = hostile::TablesOnlyJpeg(size_t(4) << 20);
    const struct {
        const char* name;
        const PictureLimits& limits;
        const Bytes& file;
        PictureOutcome outcome;
        const char* why;
    } cases[] = {
        {"tables-only JPEG, menu", menu, tables, PictureOutcome::kRefused,
         "more than 256 JPEG Huffman tables"},
        {"tables-only JPEG, texture", texture, tables, PictureOutcome::kRefused, "a JPEG picture where BMP"},
        {"tables-only JPEG, browser", browser, tables, PictureOutcome::kRefused, "a JPEG picture where BMP"},
        {"tables-only JPEG, prompt", prompt, tables, PictureOutcome::kRefused, "a JPEG picture where PNG"},
        {"slow-path JPEG, menu", menu, hostile::SlowPathJpeg(1024, 1024), PictureOutcome::kOutOfTime,
         "s of CPU time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Watchdog watchdog(c.name, std::chrono::seconds(60));
        const uint64_t before = ThreadCpuNs();
        const DecodedPicture decoded = DecodePicture(c.file, c.limits);
        const PictureSize size = ReadPictureSize(c.file, c.limits);
        EXPECT_LT(ThreadCpuNs() - before, 2 * hostile::kMostDecodeCpuNs);
        EXPECT_EQ(decoded.outcome, c.outcome);
        EXPECT_EQ(decoded.pixels, nullptr);
        EXPECT_NE(decoded.reason.find(c.why), std::string::npos) << decoded.reason;
        if (c.outcome == PictureOutcome::kRefused) {
            EXPECT_EQ(size.outcome, c.outcome);
            EXPECT_EQ(size.reason, decoded.reason);
        }
    }
}

// With the calling thread's time spent, nothing of the file is looked at:
// the size query, the checks and the decode all stop as out of time, and
// a stop that calls the decode off says so.
TEST(PictureDoor, EveryStepStopsAtTheCallersDeadline) {
    const Bytes bmp = RowsBmp();
    const PictureLimits limits{kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, false};
    ASSERT_EQ(DecodePicture(bmp, limits).outcome, PictureOutcome::kDecoded);
    ASSERT_EQ(ReadPictureSize(bmp, limits).width, 3);
    {
        ScopedDecodeDeadline deadline(1);
        while (deadline.SpentNs() < 1'000'000) {
        }
        const DecodedPicture decoded = DecodePicture(bmp, limits);
        EXPECT_EQ(decoded.outcome, PictureOutcome::kOutOfTime);
        EXPECT_NE(decoded.reason.find("s of CPU time"), std::string::npos) << decoded.reason;
        EXPECT_EQ(ReadPictureSize(bmp, limits).outcome, PictureOutcome::kOutOfTime);
    }
    std::atomic<bool> stop{true};
    ScopedDecodeCancel cancel(stop);
    const DecodedPicture called = DecodePicture(bmp, limits);
    EXPECT_EQ(called.outcome, PictureOutcome::kOutOfTime);
    EXPECT_EQ(called.reason, "its decode was called off");
}

// The door that takes a file reads it as the first step of the decode: a file
// over the cap is refused by its size before a byte is read, and a deadline
// or a stop ends the read between its pieces as out of time, never damaged.
TEST(PictureDoor, TheFileIsReadUnderTheDecodesDeadline) {
    writers::TempDir dir;
    const Bytes bmp = RowsBmp();
    writers::WriteFileBytes(dir.File("rows.bmp"), bmp.data(), bmp.size());
    const PictureLimits limits{kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, false};
    const DecodedPicture decoded = DecodePictureFile(dir.File("rows.bmp"), 1024, limits);
    ASSERT_EQ(decoded.outcome, PictureOutcome::kDecoded);
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.pixels.get()[12], 0x20);

    const DecodedPicture missing = DecodePictureFile(dir.File("none.bmp"), 1024, limits);
    EXPECT_EQ(missing.outcome, PictureOutcome::kRefused);
    EXPECT_EQ(missing.reason, "is missing");
    EXPECT_EQ(DecodePictureFile(dir.Str(), 1024, limits).reason, "is a folder, not a file");

    // 60 MB of a file whose blocks were never written: refused for its size
    // without a read, where reading it would fill 60 MB of memory.
    const std::string large = dir.File("large.bmp");
    writers::WriteFileBytes(large, bmp.data(), bmp.size());
    std::filesystem::resize_file(large, uintmax_t(60) << 20);
    int64_t readBefore = testsupport::ThreadReadBytes();
    const DecodedPicture tooLarge = DecodePictureFile(large, uint64_t(4) << 20, limits);
    EXPECT_EQ(tooLarge.outcome, PictureOutcome::kRefused);
    EXPECT_EQ(tooLarge.reason, "is larger than 4 MiB, more than such a file can hold");
    if (readBefore >= 0) {
        EXPECT_LT(testsupport::ThreadReadBytes() - readBefore, 4096);
    }

    // Read under a deadline of a millisecond: ended after a few pieces.
    readBefore = testsupport::ThreadReadBytes();
    const PictureLimits brief{kBmpPicture, kMaxTextureSide, 1'000'000, 4, false};
    const DecodedPicture cut = DecodePictureFile(large, uint64_t(64) << 20, brief);
    EXPECT_EQ(cut.outcome, PictureOutcome::kOutOfTime);
    EXPECT_NE(cut.reason.find("s of CPU time"), std::string::npos) << cut.reason;
    if (readBefore >= 0) {
        EXPECT_LT(testsupport::ThreadReadBytes() - readBefore, int64_t(30) << 20);
    }

    std::atomic<bool> stop{true};
    ScopedDecodeCancel cancel(stop);
    for (const char* file : {"rows.bmp", "large.bmp"}) {
        const DecodedPicture called = DecodePictureFile(dir.File(file), uint64_t(64) << 20, limits);
        EXPECT_EQ(called.outcome, PictureOutcome::kOutOfTime) << file;
        EXPECT_EQ(called.reason, "its decode was called off") << file;
        const PictureFileBytes read = ReadPictureFile(dir.File(file), uint64_t(64) << 20);
        EXPECT_EQ(read.outcome, PictureOutcome::kOutOfTime) << file;
        EXPECT_TRUE(read.bytes.empty()) << file;
    }
}

// A picture's read costs its file's bytes: a small picture is not read into a
// buffer grown a megabyte past its end to find that end.
TEST(PictureDoor, AReadCostsTheFilesBytes) {
    writers::TempDir dir;
    for (const size_t fileBytes : {size_t(54), size_t(2048), size_t(300'000)}) {
        SCOPED_TRACE(fileBytes);
        Bytes file = RowsBmp();
        file.resize(fileBytes, 0x5A);
        const std::string path = dir.File("pic.bmp");
        writers::WriteFileBytes(path, file.data(), file.size());
        const PictureFileBytes read = ReadPictureFile(path, uint64_t(64) << 20);
        ASSERT_EQ(read.outcome, PictureOutcome::kDecoded);
        EXPECT_EQ(read.bytes, file);
        EXPECT_LE(read.bytes.capacity(), fileBytes + 4096);
    }
}

// The rows come back bottom-up only where the call asks, whatever another
// thread's decodes ask at the same time.
TEST(PictureDoor, AFlipIsAskedPerCall) {
    const Bytes bmp = RowsBmp();
    std::atomic<bool> done{false};
    std::thread other([&] {
        while (!done.load())
            DecodePicture(bmp, {kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, true});
    });
    for (int i = 0; i < 200; ++i) {
        const DecodedPicture upright =
            DecodePicture(bmp, {kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, false});
        const DecodedPicture flipped =
            DecodePicture(bmp, {kBmpPicture, kMaxTextureSide, kPictureDecodeBudgetNs, 4, true});
        ASSERT_EQ(upright.outcome, PictureOutcome::kDecoded);
        ASSERT_EQ(flipped.outcome, PictureOutcome::kDecoded);
        for (int row = 0; row < 4; ++row) {
            const uint8_t red = uint8_t(0x10 * (row + 1));
            ASSERT_EQ(upright.pixels.get()[row * 12], red) << "row " << row;
            ASSERT_EQ(flipped.pixels.get()[(3 - row) * 12], red) << "row " << row;
        }
    }
    done = true;
    other.join();
}

}  // namespace
