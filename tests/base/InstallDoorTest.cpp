#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/InstallDoor.h"
#include "tools/writers/TempDir.h"

namespace {

class InstallDoorTest : public ::testing::Test {
protected:
    void SetUp() override {
        door::Reset();
        door::SetWarningSink([](const char*) {});
    }
    void TearDown() override {
        door::SetWarningSink(nullptr);
        door::Reset();
    }
    std::string At(const std::string& relative) const { return dir.Str() + "/" + relative; }
    // A file changed a moment ago may change again unseen within the same
    // tick of the file system's clock: the door keeps only older files' bytes.
    void Settle(const std::string& relative) const {
        std::filesystem::last_write_time(
            At(relative), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // Reads name through the door and gives its bytes, or "<status>" when refused.
    static std::string Read(const std::string& name, uint64_t cap = 1 << 20) {
        std::string got;
        const ReadStatus status =
            door::Load(name, cap, [&](const door::LoadedFile& file) { got.assign(file.Bytes()); });
        return status == ReadStatus::kOk ? got : "<" + std::to_string(int(status)) + ">";
    }

    writers::TempDir dir;
};

TEST_F(InstallDoorTest, MakesPathsNormalWithoutLookingAtTheDisk) {
    const std::pair<const char*, const char*> cases[] = {
        {"Data\\AnimData\\x.wba", "Data/AnimData/x.wba"},
        {"./Data//AnimData/./x.wba", "Data/AnimData/x.wba"},
        {"Data/Models/../AnimData/x.wba", "Data/AnimData/x.wba"},
        {"a/b/../../../x", "../x"},
        {"/../x", "/x"},
        {"//x//", "/x/"},
        {".", "."},
        {"./", "./"},
        {"", ""},
    };
    for (const auto& [asked, normal] : cases) EXPECT_EQ(door::NormalPath(asked), normal) << asked;
}

// Any spelling of a file (case, separators, "..", links) reads it once, and
// a folder is listed once however many names are looked up in it.
TEST_F(InstallDoorTest, AFileNamedManyWaysIsReadOnceAndItsFolderListedOnce) {
    writers::WriteFileText(dir.Path() / "Data/AnimData/Big.wba", "bytes");
    for (int i = 0; i < 50; ++i)
        writers::WriteFileText(dir.Path() / "Data/AnimData" / ("o" + std::to_string(i)), "");
    std::filesystem::create_symlink("Big.wba", dir.Path() / "Data/AnimData/link.wba");
    ASSERT_EQ(::link(At("Data/AnimData/Big.wba").c_str(), At("Data/hard.wba").c_str()), 0);
    Settle("Data/AnimData/Big.wba");

    const std::vector<std::string> names = {"Data/AnimData/Big.wba",
                                            "data/animdata/big.WBA",
                                            "Data\\AnimData\\BIG.wba",
                                            "./Data//AnimData/./big.wba",
                                            "Data/Models/../AnimData/Big.wba",
                                            "Data/AnimData/link.wba",
                                            "DATA/HARD.WBA",
                                            "Data/AnimData/LINK.WBA"};
    for (int round = 0; round < 3; ++round)
        for (const std::string& name : names) EXPECT_EQ(Read(At(name)), "bytes") << name;
    const door::DoorCounts counts = door::Counts();
    EXPECT_EQ(counts.loads, 3 * names.size());
    EXPECT_EQ(counts.reads, 1u);
    // "data" in the top folder, "animdata" in Data, the names in AnimData.
    EXPECT_EQ(counts.listings, 3u);

    // 8,000 names in another case than their files: one more listing at most.
    for (int i = 0; i < 8000; ++i) door::Resolve(At("Data/AnimData/O" + std::to_string(i % 50)));
    for (int i = 0; i < 8000; ++i) door::Resolve(At("Data/AnimData/missing" + std::to_string(i)));
    EXPECT_EQ(door::Counts().listings, 3u);
}

// A folder is known by what it is: reached through any number of links to
// itself or to it, by any spelling, it is listed once.
TEST_F(InstallDoorTest, AFolderReachedByManySpellingsIsListedOnce) {
    writers::WriteFileText(dir.Path() / "Data/AnimData/Big.wba", "bytes");
    for (int i = 0; i < 26; ++i)
        std::filesystem::create_symlink(".", dir.Path() / "Data/AnimData" / ("l" + std::to_string(i)));
    std::filesystem::create_directory_symlink("Data/AnimData", dir.Path() / "anims");
    Settle("Data/AnimData/Big.wba");
    std::vector<std::string> spellings = {"anims/BIG.WBA", "./anims/l3/big.wba", "Data/AnimData/BIG.wba"};
    for (int i = 0; i < 26; ++i) {
        std::string path = "Data/AnimData";
        for (int j = 0; j <= i; ++j) path += "/l" + std::to_string((i + j) % 26);
        spellings.push_back(path + "/bIG.wba");
    }
    for (const std::string& name : spellings) EXPECT_EQ(Read(At(name)), "bytes") << name;
    EXPECT_EQ(door::Counts().listings, 1u);
    EXPECT_EQ(door::Counts().reads, 1u);

    // A write in the folder under one spelling is seen under all of them.
    writers::WriteFileText(dir.Path() / "Data/AnimData/l7/New.wba", "new");
    door::Wrote(At("Data/AnimData/l7/New.wba"));
    EXPECT_EQ(Read(At("anims/l1/NEW.WBA")), "new");
    EXPECT_EQ(door::Counts().listings, 2u);
}

TEST_F(InstallDoorTest, AFileChangedOrWrittenIsReadFreshAndANewNameIsFound) {
    writers::WriteFileText(dir.Path() / "Data/settings.ini", "old");
    Settle("Data/settings.ini");
    EXPECT_EQ(Read(At("DATA/Settings.INI")), "old");
    EXPECT_EQ(Read(At("Data/settings.ini")), "old");
    EXPECT_EQ(door::Counts().reads, 1u);
    // Rewritten in place, the size changes; replaced by a rename, the inode.
    { std::ofstream(At("Data/settings.ini"), std::ios::trunc) << "longer"; }
    EXPECT_EQ(Read(At("DATA/Settings.INI")), "longer");
    writers::WriteFileText(dir.Path() / "Data/next.tmp", "renamed");
    std::filesystem::rename(At("Data/next.tmp"), At("Data/settings.ini"));
    door::Wrote(At("Data/settings.ini"));
    EXPECT_EQ(Read(At("data/SETTINGS.ini")), "renamed");
    EXPECT_EQ(door::Counts().reads, 3u);
    // Rewritten in place within a tick, its size kept: read again all the same.
    { std::ofstream(At("Data/settings.ini"), std::ios::trunc) << "RENAMED"; }
    EXPECT_EQ(Read(At("data/SETTINGS.ini")), "RENAMED");

    // A file made after its folder was listed is found in any case.
    writers::WriteFileText(dir.Path() / "Data/Career.txt", "new");
    door::Wrote(At("Data/Career.txt"));
    EXPECT_EQ(Read(At("data/career.TXT")), "new");
}

TEST_F(InstallDoorTest, NamesDifferingOnlyInCaseGiveTheFirstInByteOrder) {
    writers::WriteFileText(dir.Path() / "teams.cat", "lower");
    writers::WriteFileText(dir.Path() / "TEAMS.CAT", "upper");
    EXPECT_EQ(Read(At("Teams.cat")), "upper");
    EXPECT_EQ(Read(At("teams.cat")), "lower");
}

TEST_F(InstallDoorTest, TheParseRunsUnderTheBudgetOfTheFilesBytes) {
    writers::WriteFileText(dir.Path() / "list.lst", std::string(1000, 'x'));
    ScopedLoadBudget* seen = nullptr;
    uint64_t bytes = 0;
    ASSERT_EQ(door::Load(At("list.lst"), 1 << 20,
                         [&](const door::LoadedFile& file) {
                             seen = CurrentLoadBudget();
                             bytes = seen->FileBytes();
                             EXPECT_EQ(seen, &file.Budget());
                         }),
              ReadStatus::kOk);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(bytes, 1000u);
    EXPECT_EQ(CurrentLoadBudget(), nullptr);
}

// A parse that asks for more memory than its file's bytes are worth is
// ended at that allocation, and the door refuses the file for it.
TEST_F(InstallDoorTest, AParsePastItsMemoryIsRefusedAtTheAllocation) {
    writers::WriteFileText(dir.Path() / "list.lst", std::string(1000, 'x'));
    bool after = false;
    const ReadStatus status = door::Load(At("list.lst"), 1 << 20, [&](const door::LoadedFile& file) {
        std::string copies;
        while (true) copies += file.Bytes();  // no step counted, no end but memory
        after = true;
    });
    EXPECT_EQ(status, ReadStatus::kRefused);
    EXPECT_FALSE(after);
    EXPECT_NE(DescribeReadStatus(status, 1 << 20).find("is damaged"), std::string::npos);
    EXPECT_EQ(CurrentLoadBudget(), nullptr);
    // The file itself is fine to read again.
    EXPECT_EQ(Read(At("list.lst")).size(), 1000u);
}

TEST_F(InstallDoorTest, ASharedResultIsParsedOncePerFileAndKind) {
    writers::WriteFileText(dir.Path() / "Plans/OffWing.pbn", "plan");
    Settle("Plans/OffWing.pbn");
    int parses = 0;
    const auto parse = [&](const door::LoadedFile& file) {
        ++parses;
        return std::make_shared<const std::string>(file.Bytes());
    };
    std::shared_ptr<const std::string> first;
    for (const char* name : {"Plans/OffWing.pbn", "plans/offwing.pbn", "./Plans/../Plans/OFFWING.PBN"}) {
        const auto got = door::LoadShared<std::string>(At(name), 1 << 20, "plan", parse);
        ASSERT_TRUE(got);
        if (!first) first = got;
        EXPECT_EQ(got.get(), first.get());
    }
    EXPECT_EQ(parses, 1);
    door::LoadShared<std::string>(At("Plans/OffWing.pbn"), 1 << 20, "other kind", parse);
    EXPECT_EQ(parses, 2);
    // A refusal is not kept: each asker hears it.
    int refusals = 0;
    for (int i = 0; i < 2; ++i)
        door::LoadShared<std::string>(At("Plans/OffWing.pbn"), 1 << 20, "refused",
                                      [&](const door::LoadedFile&) {
                                          ++refusals;
                                          return std::shared_ptr<const std::string>();
                                      });
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(door::Counts().reads, 1u);
}

TEST_F(InstallDoorTest, APackEntryIsProducedOnceByItsNameInThePack) {
    int produced = 0;
    const door::FileId pack{1, 2, {}};
    for (int i = 0; i < 3; ++i) {
        std::string got;
        door::LoadEntry(
            pack, "plans/ROK.diff",
            [&] {
                ++produced;
                return std::string("diff");
            },
            [&](const door::LoadedFile& file) { got.assign(file.Bytes()); });
        EXPECT_EQ(got, "diff");
    }
    EXPECT_EQ(produced, 1);
}

// Once a thread is watched, each load asked for on it (a missing file's and a
// pack entry's included) is counted and its name kept once; another thread's
// loads and every load before the watch are not.
TEST_F(InstallDoorTest, LoadsOnTheWatchedThreadAreCountedAndNamed) {
    std::ofstream(At("a.txt")) << "a";
    std::ofstream(At("b.txt")) << "b";
    Read(At("a.txt"));
    EXPECT_EQ(door::Counts().watchedLoads, 0u);
    door::WatchThisThread();
    Read(At("a.txt"));
    Read(At("a.txt"));
    Read(At("missing.txt"));
    door::LoadEntry(
        door::FileId{1, 2, {}}, "fonts/x.ttf", [] { return std::string("x"); },
        [](const door::LoadedFile&) {});
    std::thread([&] { Read(At("b.txt")); }).join();
    EXPECT_EQ(door::Counts().watchedLoads, 4u);
    const std::vector<std::string> named{At("a.txt"), At("missing.txt"), "fonts/x.ttf"};
    EXPECT_EQ(door::WatchedLoadNames(), named);
    door::Reset();
    Read(At("a.txt"));
    EXPECT_EQ(door::Counts().watchedLoads, 0u) << "the watch ends with the reset";
}

TEST_F(InstallDoorTest, WhatIsNotAReadableFileIsRefusedUnread) {
    writers::WriteFileText(dir.Path() / "big", std::string(100, 'x'));
    std::filesystem::create_directories(dir.Path() / "folder");
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("nothing", dir.Path() / "dangling");
    EXPECT_EQ(Read(At("big"), 99), "<" + std::to_string(int(ReadStatus::kTooLarge)) + ">");
    EXPECT_EQ(Read(At("folder")), "<" + std::to_string(int(ReadStatus::kFolder)) + ">");
    EXPECT_EQ(Read(At("pipe")), "<" + std::to_string(int(ReadStatus::kNotAFile)) + ">");
    EXPECT_EQ(Read(At("missing")), "<" + std::to_string(int(ReadStatus::kMissing)) + ">");
    EXPECT_EQ(door::Counts().reads, 0u);
    EXPECT_EQ(door::Lookup(At("dangling")), door::PathKind::kBrokenLink);
    EXPECT_EQ(door::Lookup(At("PIPE")), door::PathKind::kOther);
    uint64_t size = 0;
    EXPECT_EQ(door::Lookup(At("BIG"), &size), door::PathKind::kFile);
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(door::ListFolder(At("FOLDER/..")),
              (std::vector<std::string>{"big", "dangling", "folder", "pipe"}));
}

}  // namespace
