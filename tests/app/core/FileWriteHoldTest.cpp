#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "app/core/FileSystem.h"
#include "app/core/IniFile.h"
#include "app/core/ProcessHost.h"
#include "tests/support/PortOverride.h"
#include "tools/writers/TempDir.h"

namespace {

// The program's end from another thread holds the file writes and waits for
// the one in progress only its bound: a write that never comes back (a hung
// mount) does not hold the end, and a write that would begin after the hold
// never begins, so its file stays as it was. In a child process, since the
// hold is for good.
TEST(FileWriteHold, AWriteThatNeverComesBackHoldsTheEndOnlyItsBound) {
    writers::TempDir dir;
    const std::string path = dir.File("kept.ini");
    writers::WriteFileText(path, "Difficulty=1\n");
    const pid_t child = fork();
    if (child == 0) {
        alarm(20);
        std::atomic<bool> inside{false};
        std::thread([&inside] {
            const FileWriteInProgress stuck;
            inside = true;
            for (;;) pause();
        }).detach();
        while (!inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // 2: the hold claimed no write was in progress.
        if (HoldFileWrites(250)) _exit(2);
        std::atomic<bool> wrote{false};
        std::thread([&path, &wrote] {
            WriteFileWhole(path, "Difficulty=2\n");
            wrote = true;
        }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // 3: a write began after the hold.
        _exit(wrote ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the hold did not return";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string text;
    ASSERT_EQ(ReadWholeFile(path, text, 1 << 20), ReadStatus::kOk);
    EXPECT_EQ(text, "Difficulty=1\n");
}

// With no write in progress the hold returns at once, and says so.
TEST(FileWriteHold, WithNoWriteInProgressTheHoldSaysSo) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(20);
        _exit(HoldFileWrites(250) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The window's main thread reads its events while storage holds a write: each
// write made there runs aside while the process host keeps the window
// answering, and is done when the call returns (a setting read after it finds
// the written value). A write made on another thread runs there.
class AnsweringHost final : public ProcessHost {
public:
    bool ShowMessage(const char*) override { return true; }
    void WhileLoading() override { ++answered; }
    std::atomic<int> answered{0};
};

TEST(FileWriteHold, WritesOnTheMainThreadRunAsideWhileTheWindowAnswers) {
    ASSERT_EQ(gettid(), getpid()) << "the test's body runs on the main thread";
    PortOverride<ProcessHost, AnsweringHost> host{GameSingletons::ProcessPort};
    writers::TempDir dir;
    const std::string path = dir.File("quobe.ini");
    const struct {
        const char* name;
        std::function<bool()> write;
        int stored;
    } writes[] = {
        {"replacing", [&] { return WriteFileReplacing(path, "[Options]\nScreenSize=3\n"); }, 3},
        {"whole", [&] { return WriteFileWhole(path, "[Options]\nScreenSize=4\n"); }, 4},
        {"a setting", [&] { return IniFile::SetValue(path, "Options", "ScreenSize", "5"); }, 5},
    };
    for (const auto& write : writes) {
        const int before = host->answered.load();
        ASSERT_TRUE(write.write()) << write.name;
        EXPECT_GE(host->answered.load(), before + 1) << write.name << ": the window was not kept answering";
        EXPECT_EQ(IniFile::GetInt(path, "Options", "ScreenSize", 0), write.stored) << write.name;
    }
    const int before = host->answered.load();
    std::thread([&] { EXPECT_TRUE(WriteFileWhole(path, "[Options]\nScreenSize=6\n")); }).join();
    EXPECT_EQ(host->answered.load(), before) << "a worker's write looked at the window";
    EXPECT_EQ(IniFile::GetInt(path, "Options", "ScreenSize", 0), 6);
}

}  // namespace
