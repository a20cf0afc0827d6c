// A stop calls every decode off, a picture's conversion among them: what it
// cut short is no fault of the file, and no line says it is.
#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/DecodeDeadline.h"
#include "render/Bitmap.h"
#include "tests/render/RenderFixture.h"
#include "tools/writers/BitmapWriter.h"

namespace {

std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

class StoppedPictureTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        LogLines().clear();
        SDL_GetLogOutputFunction(&m_log, &m_logData);
        SDL_SetLogOutputFunction(
            [](void*, int, SDL_LogPriority, const char* text) { LogLines().push_back(text); }, nullptr);
    }
    void TearDown() override {
        SDL_SetLogOutputFunction(m_log, m_logData);
        ClearStopForTests();
    }
    // A paletted bitmap of side x side, every pixel its second colour.
    void WritePicture(const char* name, int side) {
        writers::BmpLayout layout;
        layout.width = side;
        layout.height = side;
        layout.bitCount = 8;
        layout.colours = {0x000000, 0x30C050};
        layout.pixels.assign(size_t(side) * size_t(side), 1);
        const auto bmp = writers::WriteBmp(layout);
        writers::WriteFileBytes(dataDir / "assets8" / (std::string(name) + ".bmp"), bmp.data(), bmp.size());
    }

private:
    SDL_LogOutputFunction m_log = nullptr;
    void* m_logData = nullptr;
};

TEST_F(StoppedPictureTest, AConversionCalledOffByAStopReportsNothing) {
    // One converted at once, one large enough for the worker.
    WritePicture("small", 64);
    WritePicture("large", 2048);
    DIBitmap* later = LoadBitmapInBackground("large");
    ASSERT_NE(later, nullptr);
    NoteCloseStop();
    EXPECT_EQ(LoadBitmap("small"), nullptr);
    PictureDecode state = PictureDecode::kDecoding;
    for (int step = 0; state == PictureDecode::kDecoding && step < 20000; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = PollPicture(later);
    }
    // The worker may have finished before the stop reached it.
    EXPECT_NE(state, PictureDecode::kDecoding);
    FreeBitmap(later);
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    EXPECT_TRUE(LogLines().empty()) << LogLines().front();
}

}  // namespace
