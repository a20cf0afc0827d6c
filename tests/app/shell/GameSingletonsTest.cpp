#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "app/core/Preferences.h"

namespace {

std::vector<int>* g_log = nullptr;

// Records its slot when destroyed: into the log inside a test, on standard
// error during the static destruction of a child process.
struct Recorder {
    explicit Recorder(int id) : id(id) {}
    virtual ~Recorder() {
        if (g_log) {
            g_log->push_back(id);
        } else {
            std::fprintf(stderr, "%d ", id);
            std::fflush(stderr);
        }
    }
    int id;
};
struct DerivedRecorder : Recorder {
    using Recorder::Recorder;
};

void FillEverySlot() {
    for (int i = 0; i < GameSingletons::SlotCount; ++i) {
        // The entries that are never set stay empty.
        if (i == GameSingletons::AgendaPools + 35 || i == GameSingletons::BehaviorPools + 25 ||
            i == GameSingletons::BehaviorPools + 26)
            continue;
        g_GameSingletons[i].Reset<Recorder>(new DerivedRecorder(i));
    }
    g_DrawStack.Reset(new Recorder(-1));
}

std::string ExpectedOrder(bool singlesGone) {
    std::string order = "-1 ";
    if (!singlesGone) {
        using namespace GameSingletons;
        for (int slot : {36, 40, 46, 42, 38, int(Match), 41, 37, 44, 47, 39, 45, 43})
            order += std::to_string(slot) + " ";
    }
    for (int i = 24; i >= 0; --i) order += std::to_string(48 + i) + " ";
    for (int i = 34; i >= 0; --i) order += std::to_string(i) + " ";
    // The plan service goes last, after everything that may call it.
    return order + std::to_string(GameSingletons::PlanService) + " ";
}

TEST(SingletonSlotTest, ReplacingStoresTheNewObjectBeforeDestroyingTheOld) {
    std::vector<int> log;
    g_log = &log;
    SingletonSlot slot;
    static SingletonSlot* watched = &slot;
    static int seenDuringDestruction = 0;
    struct Watcher : Recorder {
        using Recorder::Recorder;
        ~Watcher() override { seenDuringDestruction = watched->Get<Recorder>()->id; }
    };
    slot.Reset<Recorder>(new Watcher(1));
    slot.Reset<Recorder>(new Recorder(2));
    EXPECT_EQ(seenDuringDestruction, 2);
    EXPECT_EQ(log, std::vector<int>({1}));
    Recorder* released = slot.Release<Recorder>();
    EXPECT_TRUE(slot.Empty());
    delete released;
    slot.Destroy();  // empty: nothing happens
    EXPECT_EQ(log, std::vector<int>({1, 2}));
    g_log = nullptr;
}

TEST(GameSingletonsDeathTest, NormalExitReleasesEverySlotInOrder) {
    EXPECT_EXIT(
        {
            FillEverySlot();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^" + ExpectedOrder(false) + "$");
}

TEST(GameSingletonsDeathTest, ExitAfterWindowCloseFindsTheSingleSlotsEmpty) {
    EXPECT_EXIT(
        {
            FillEverySlot();
            // What the window-close shutdown empties, slot 42 excepted (only its texts go).
            for (int slot : {36, 38, 39, 40, int(GameSingletons::Match), 41, 45, 37, 43}) {
                g_log = new std::vector<int>;
                g_GameSingletons[slot].Destroy();
                delete g_log;
                g_log = nullptr;
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^-1 46 42 44 47 " + ExpectedOrder(true).substr(3) + "$");
}

// The globals that the table's objects may still use while they go are
// released after them.
struct ReadsGlobalsWhenDestroyed {
    virtual ~ReadsGlobalsWhenDestroyed() {
        std::fprintf(stderr, "[%s][%s]", g_KeyConfigPath.c_str(), g_CommandLine.c_str());
        std::fflush(stderr);
    }
};

TEST(GameSingletonsDeathTest, KeyConfigPathAndCommandLineOutliveTheTable) {
    EXPECT_EXIT(
        {
            g_CommandLine = "-m -s";
            g_GameSingletons[GameSingletons::CurrentScreen].Reset(new ReadsGlobalsWhenDestroyed);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^\\[Data\\\\DftKeybd\\.cfg\\]\\[-m -s\\]$");
}

}  // namespace
