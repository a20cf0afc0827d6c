/*
 * Checks how binary plans get from disk into memory, and how a diff from the data pack turns a
 * shipped plan into a fixed one. The first tests feed tables of cases to the single steps: reading
 * words, widening them, parsing hunk headers, applying diffs. The PlanFiles tests then run the
 * whole path over a temporary installation: a plan is compiled and written, a diff is packed, and
 * the loader must return the shipped words and, where the diff fits, the fixed ones. The folders,
 * the data pack and the fix cache are global, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "plans/PlanLoader.h"
#include "plantools/Compile.h"
#include "plantools/Symbols1996.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/PlanSymbolFolder.h"
#include "tools/writers/PlanWords.h"
#include "tools/writers/TempDir.h"
#include "tools/writers/ZipWriter.h"

namespace {

std::vector<std::string>& Shown() {
    return testsupport::ReporterCapture::Shown();
}

// The capture is a member, so it lasts exactly as long as one test's fixture object.
class Messages : public ::testing::Test {
private:
    testsupport::ReporterCapture m_reporters;
};

struct PbnCase {
    const char* name;
    // The word count the image claims, which need not match the words that follow it.
    uint32_t header;
    uint32_t present;  // words in the file
    size_t words;      // words read
    // How often the misread message must appear; it serves as the repeat count of the expected
    // vector.
    int misreads;
};

class ReadPbn : public Messages, public ::testing::WithParamInterface<PbnCase> {};

TEST_P(ReadPbn, CountsAndZeroFills) {
    const PbnCase& c = GetParam();
    std::vector<uint32_t> words(c.present);
    // Words are numbered from 1, so a zero in the result can only be fill.
    for (uint32_t i = 0; i < c.present; ++i) words[i] = i + 1;
    std::vector<uint8_t> image = writers::PbnImage(c.header, words);
    // These two cases cut the finished image: one loses even its count, the other keeps two bytes,
    // too few for a 32-bit count.
    if (std::string(c.name) == "ZeroBytes") image.clear();
    if (std::string(c.name) == "TwoBytes") image.resize(2);
    const std::vector<uint32_t> read = ReadPbnWords(image);
    ASSERT_EQ(read.size(), c.words);
    // For Short, 60 words follow a count of 100: the result is 1 to 60, then 40 zeros, with one
    // misread reported.
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i], i < c.present ? i + 1 : 0u) << i;
    EXPECT_EQ(Shown(), std::vector<std::string>(static_cast<size_t>(c.misreads), "Misread binary plan"));
}

// A short file is zero-filled up to its count, but an excessive count isn't honoured at all:
// 4,194,305, one more than 1 << 22, gives no words instead of millions of zeros. Words after the
// count are dropped without a message.
INSTANTIATE_TEST_SUITE_P(Plans, ReadPbn,
                         ::testing::Values(PbnCase{"Exact", 3, 3, 3, 0},
                                           PbnCase{"WordsAfterTheCount", 2, 5, 2, 0},
                                           PbnCase{"Short", 100, 60, 100, 1},
                                           PbnCase{"ZeroBytes", 0, 0, 0, 1}, PbnCase{"TwoBytes", 0, 0, 0, 1},
                                           PbnCase{"HugeCount", 0xFFFFFFFF, 2, 0, 1},
                                           PbnCase{"CountPastTheCap", (1u << 22) + 1, 8, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanWidening, WordsGoToTheLowHalf) {
    // The top bit must not spread into the upper half: 0xFFFFFFFF stays 0x00000000FFFFFFFF.
    EXPECT_EQ(WidenPlanWords({0xFFFFFFFF, 7}), (PlanWords{0xFFFFFFFFull, 7}));
}

TEST(HunkHeader, StartLine) {
    struct Case {
        const char* line;
        std::optional<size_t> start;
    };
    const Case cases[] = {
        {"@@ -0,0 +1,2 @@", 0},    {"@@ -5,0 +6 @@", 5},     {"@@ -5 +5 @@", 4},
        {"@@ -5,1 +5,1 @@", 4},    {"@@ -1,3 @@", 0},        {"@@ -", std::nullopt},
        {"@@ -x,1", std::nullopt}, {"@@ -3,", std::nullopt}, {"@@ +3,1", std::nullopt},
        {"@@", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHunkHeader(c.line), c.start) << c.line;
}

// A diff applies completely or not at all: one line that doesn't match exactly, or one misplaced
// hunk, leaves no result, not a partly changed text.
TEST(UnifiedDiff, AppliesStrictly) {
    const std::string text = "a\nb\nc\nd\ne\nf\n";
    struct Case {
        const char* name;
        std::string original;
        std::string diff;
        std::optional<std::string> result;
    };
    // In Replace, "-2,2" starts at index 1: "a" is copied, "b" is matched and kept, "c" is matched
    // and dropped, "C" is added, and the rest is copied. OverlappingHunks fails because its second
    // hunk starts at index 1 when the first has already used index 2. Carriage returns are dropped
    // on both sides, and the result's last line ends in a line feed even if the original's did
    // not.
    const Case cases[] = {
        {"Replace", text, "--- x\n+++ y\n@@ -2,2 +2,2 @@\n b\n-c\n+C\n", "a\nb\nC\nd\ne\nf\n"},
        {"InsertAtStart", text, "@@ -0,0 +1 @@\n+z\n", "z\na\nb\nc\nd\ne\nf\n"},
        {"InsertAfterLine5", text, "@@ -5,0 +6 @@\n+z\n", "a\nb\nc\nd\ne\nz\nf\n"},
        {"CrlfOnBothSides", "a\r\nb\r\nc\r\n", "@@ -2 +2 @@\r\n-b\r\n+B\r\n", "a\nB\nc\n"},
        {"NoNewlineMarker", "a\nb", "@@ -2 +2 @@\n-b\n\\ No newline at end of file\n+B\n", "a\nB\n"},
        {"EmptyLineIsContext", "a\n\nb\n", "@@ -1,3 +1,3 @@\n a\n\n-b\n+c\n", "a\n\nc\n"},
        {"TwoHunks", text, "@@ -1 +1 @@\n-a\n+A\n@@ -6 +6 @@\n-f\n+F\n", "A\nb\nc\nd\ne\nF\n"},
        {"TrailingSpace", text, "@@ -2 +2 @@\n-b \n+B\n", std::nullopt},
        {"OverlappingHunks", text, "@@ -3 +3 @@\n-c\n+C\n@@ -2 +2 @@\n-b\n+B\n", std::nullopt},
        {"PastTheEnd", text, "@@ -8,0 +8 @@\n+z\n", std::nullopt},
        {"ContextPastTheEnd", text, "@@ -6 +6 @@\n f\n g\n", std::nullopt},
        {"UnknownKind", text, "@@ -1 +1 @@\n*a\n", std::nullopt},
        {"BadHeader", text, "@@ -x @@\n", std::nullopt},
        {"NoHunks", text, "--- a\n+++ b\n", text},
        // Only the old side's start places a hunk: the new side may be left
        // out, and no count is held against the hunk's lines.
        {"NoNewSide", "a\r\nb\r\n", "@@ -1 @@\n-a\n+A\n", "A\nb\n"},
        {"FewerLinesThanCounted", text, "@@ -2,3 +2,3 @@\n b\n-c\n+C\n", "a\nb\nC\nd\ne\nf\n"},
        {"MoreLinesThanCounted", text, "@@ -2 +2 @@\n-b\n+B\n+X\n", "a\nB\nX\nc\nd\ne\nf\n"},
        {"NextHunkBeforeTheCount", text, "@@ -1,2 +1,2 @@\n-a\n+A\n@@ -6 +6 @@\n-f\n+F\n",
         "A\nb\nc\nd\ne\nF\n"},
        {"OnlyTheOldSideIsRead", text, "@@ -2,1 +9,9 @@ junk\n-b\n", "a\nc\nd\ne\nf\n"},
        {"CountedToTheLine", text, "@@ -2,2 +2,3 @@\n-b\n c\n+X\n+Y\n", "a\nc\nX\nY\nd\ne\nf\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyUnifiedDiff(c.original, c.diff), c.result) << c.name;
}

// The feed that ends the last line doesn't open another, empty one, while an empty line between
// two feeds is kept.
TEST(DiffLines, SplitsAtLineFeeds) {
    EXPECT_TRUE(SplitDiffLines("").empty());
    EXPECT_EQ(SplitDiffLines("a\r\nb\n"), (std::vector<std::string_view>{"a", "b"}));
    EXPECT_EQ(SplitDiffLines("a\n\nb"), (std::vector<std::string_view>{"a", "", "b"}));
}

// The quoted name "Patrol" must stay in this text: RenameDiff searches for it, and the fix test
// replaces it to build the expected plan.
constexpr const char* kPlanSource =
    "DECLARE_BEHAVIOR 2 id_BEH_Idle \"Patrol\"\n"
    "    DO_ACTION 1 id_ACF_Wait\n"
    "END_PLAN\n";

// An installation with the plan symbol files, a plans folder and a data pack.
class PlanFiles : public Messages {
protected:
    void SetUp() override {
        Messages::SetUp();
        // The cache outlives a test, and several tests use the name Keeper with different diffs.
        ResetPlanFixCache();
        data = dir.Path() / "Data";
        writers::WritePlanSymbolFiles(data);
        std::filesystem::create_directories(data / "Plans");
        m_dataFolder = g_AppContext.dataFolder.c_str();
        m_plansFolder = g_AppContext.plansFolder.c_str();
        // The data folder is stored with its separator at the end, the plans folder without one,
        // as JoinPath adds it.
        g_AppContext.dataFolder = PathString((data.string() + "\\").c_str());
        g_AppContext.plansFolder = PathString((data / "Plans").string().c_str());
    }
    void TearDown() override {
        g_AppContext.dataFolder = PathString(m_dataFolder.c_str());
        g_AppContext.plansFolder = PathString(m_plansFolder.c_str());
        // Without this, a diff packed by one test would still be found by the next.
        g_DataPackBytes.clear();
        g_DataPackIndex.clear();
        ResetPlanFixCache();
        Messages::TearDown();
    }
    // Compiles against the symbol files in the test's data folder, so SetUp has to have written
    // them. The words depend on those symbols, which is why tests compile the source here and
    // don't list words.
    std::vector<uint32_t> Compile(const std::string& source) {
        std::string error;
        const auto symbols = ortex::cc::load_symbols_1996(data.string(), &error, false);
        EXPECT_EQ(error, "");
        ortex::cc::CompileOptions options;
        options.source_name = "plan";
        auto result = ortex::cc::compile(source, symbols, options);
        EXPECT_TRUE(result.ok);
        return result.words;
    }
    // The count matches the words, so a plan written here loads without a misread message.
    void WritePlan(const std::string& name, const std::vector<uint32_t>& words) {
        const auto image = writers::PbnImage(static_cast<uint32_t>(words.size()), words);
        writers::WriteFileBytes(data / "Plans" / (name + ".pbn"), image.data(), image.size());
    }
    // ASSERT_TRUE leaves only this helper when the pack does not open; the calling test carries on
    // with the failure recorded.
    void Pack(const std::string& entry, const std::string& text) {
        writers::ZipWriter zip;
        zip.AddDeflated(entry, text);
        ASSERT_TRUE(DataPack::OpenBytes(zip.Build().bytes));
    }
    // A diff that renames the behaviour in the decompiled text of words.
    std::string RenameDiff(const std::vector<uint32_t>& words) {
        const PlanFixContext context = MakePlanFixContext(data.string());
        EXPECT_TRUE(context.usable);
        const auto text = DecompilePlanWords(context, words);
        EXPECT_TRUE(text.has_value());
        const auto lines = SplitDiffLines(*text);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string line(lines[i]);
            const size_t at = line.find("\"Patrol\"");
            if (at == std::string::npos) continue;
            std::string changed = line;
            // Eight characters, because the quotes are part of the match. Both names are equally
            // long.
            changed.replace(at, 8, "\"Sentry\"");
            // Hunk headers count lines from 1, the vector from 0: a name found at index 0 gives
            // "@@ -1 +1 @@".
            return "--- a\n+++ b\n@@ -" + std::to_string(i + 1) + " +" + std::to_string(i + 1) + " @@\n-" +
                   line + "\n+" + changed + "\n";
        }
        // Reached only if no line held the name; the text is then shown with the failure.
        ADD_FAILURE() << *text;
        return "";
    }

    writers::TempDir dir;
    std::filesystem::path data;

private:
    std::string m_dataFolder, m_plansFolder;
};

TEST_F(PlanFiles, MissingOrOutsidePlanIsReportedWithoutWords) {
    // One plain name and two that climb out of the plans folder, with either kind of slash. Each
    // gets the same message, quoting the name exactly as it was asked for.
    for (const char* name : {"Nowhere", "..\\Data\\Plans\\Nowhere", "../x"}) {
        Shown().clear();
        const LoadedPlan plan = LoadBinaryPlan(name);
        EXPECT_FALSE(plan.shipped);
        EXPECT_FALSE(plan.fixed);
        EXPECT_EQ(Shown(),
                  std::vector<std::string>{std::string("Binary Plan ") + name + " could not be opened!"});
    }
}

// A misread names the plan file, not the configuration being read that
// names the plan.
TEST_F(PlanFiles, MisreadNamesThePlanFile) {
    // A file of no bytes exists but has no count. It therefore gives a plan with zero words,
    // unlike a missing file, which gives no plan.
    writers::WriteFileBytes(data / "Plans" / "Coach.pbn", nullptr, 0);
    ReportLocation config("Data/common.cfg");
    const LoadedPlan plan = LoadBinaryPlan("Coach");
    ASSERT_TRUE(plan.shipped);
    EXPECT_TRUE(plan.shipped->empty());
    PathString path;
    path.JoinPath(g_AppContext.plansFolder.c_str(), "Coach", "pbn");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Misread binary plan (in \"" +
                                                ToForwardSlashPath(path.c_str()) + "\")"});
}

TEST_F(PlanFiles, FixFromTheDataPackIsAppliedOnceAndSharedByCase) {
    const std::vector<uint32_t> shipped = Compile(kPlanSource);
    WritePlan("Keeper", shipped);
    // Holds the same words as Keeper but has no diff, which shows that a fix is chosen by the
    // plan's name and not by its content.
    WritePlan("KEEPER2", shipped);
    // The entry is in capitals while the plan is loaded as "Keeper", so the lookup can't depend on
    // the spelling.
    Pack("plans/KEEPER.diff", RenameDiff(shipped));

    const LoadedPlan plan = LoadBinaryPlan("Keeper");
    ASSERT_TRUE(plan.shipped);
    EXPECT_EQ(*plan.shipped, WidenPlanWords(shipped));
    ASSERT_TRUE(plan.fixed);
    std::string renamed = kPlanSource;
    renamed.replace(renamed.find("Patrol"), 6, "Sentry");
    EXPECT_EQ(*plan.fixed, WidenPlanWords(Compile(renamed)));
    EXPECT_TRUE(Shown().empty());

    // Another spelling of the name finds the cached entry, whatever its words.
    const auto& again = FindPlanFix("keeper", {1, 2, 3});
    ASSERT_TRUE(again);
    // FindPlanFix hands back the 32-bit words, so they are widened before the comparison with the
    // loaded plan.
    EXPECT_EQ(WidenPlanWords(*again), *plan.fixed);
    // A plan without a diff has no fixed variant, and none that did not apply.
    EXPECT_FALSE(LoadBinaryPlan("KEEPER2").fixed);
    EXPECT_TRUE(PlanFixesNotApplied().empty());
}

// Every object that names a plan loads it: the file is read once, whatever
// the spelling of its name, and again once it has changed, even to the same
// size and time of change.
TEST_F(PlanFiles, APlanFileIsReadOnceAndAgainWhenItChanges) {
    const std::vector<uint32_t> shipped = Compile(kPlanSource);
    WritePlan("Keeper", shipped);
    const SharedPlan first = LoadSharedPlan("Keeper");
    ASSERT_TRUE(first.shipped);
    // Named again, it is the plan read before.
    EXPECT_EQ(LoadSharedPlan("Keeper").shipped, first.shipped);
    EXPECT_EQ(LoadSharedPlan("KEEPER").shipped, first.shipped);
    EXPECT_EQ(LoadSharedPlan("keeper").shipped, first.shipped);
    // Rewritten with its size and time of change kept: its change time tells.
    const std::filesystem::path path = data / "Plans" / "Keeper.pbn";
    const auto stamp = std::filesystem::last_write_time(path);
    std::vector<uint32_t> other = shipped;
    // Flipping one bit changes the content but not the file's size.
    other.front() ^= 1;
    WritePlan("Keeper", other);
    // Restores the old modification time after the write, so neither size nor modification time
    // gives the change away.
    std::filesystem::last_write_time(path, stamp);
    EXPECT_EQ(*LoadBinaryPlan("Keeper").shipped, WidenPlanWords(other));
    EXPECT_EQ(LoadSharedPlan("KEEPER").shipped, LoadSharedPlan("Keeper").shipped);
}

TEST_F(PlanFiles, FixThatDoesNotMatchLeavesThePlanAsShipped) {
    const std::vector<uint32_t> shipped = Compile(kPlanSource);
    WritePlan("Keeper", shipped);
    Pack("plans/KEEPER.diff", "@@ -1 +1 @@\n-no such line\n+x\n");
    const LoadedPlan plan = LoadBinaryPlan("Keeper");
    EXPECT_TRUE(plan.shipped);
    EXPECT_FALSE(plan.fixed);
    // The name is listed in capitals although the plan was loaded as "Keeper".
    EXPECT_EQ(PlanFixesNotApplied(), std::vector<std::string>{"KEEPER"});
}

// Bytes that deflate can hardly shrink, the same on every run because the seed is fixed. Unsigned
// arithmetic wraps by definition, and the top byte of each state is used because the low bits of
// such a generator repeat soon.
std::string Junk(std::size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// What a plan fix can be bounds its entry: one that says it inflates past
// that is refused, named, before its memory is committed; one within it is
// charged to its load, and refused, named, when it is more than its
// compressed bytes are worth.
TEST_F(PlanFiles, AFixEntryIsBoundedByWhatAFixCanBe) {
    const std::vector<uint32_t> shipped = Compile(kPlanSource);
    WritePlan("Keeper", shipped);
    struct Case {
        const char* name;
        uint32_t declared;  // 0: the entry's true size
        std::string text;
        const char* said;
    };
    // Deflate can expand about 1032 times, so some 280,000 compressed bytes could stand for about
    // 289 million, more than the 270,532,608 claimed; the claim is thus not refused merely as
    // impossible. The second case states its true 40 MiB, which is under the cap, but compresses
    // to a tiny fraction of that.
    const Case cases[] = {
        // Junk enough that the ratio deflate allows lets it say 258 MiB.
        {"DeclaredPastTheCap", uint32_t{258} << 20, Junk(280000), "more than a plan's fixes can be"},
        {"LineEndsPastItsBudget", 0, std::string(40u << 20, '\n'), "its load asked for more than"},
    };
    for (const Case& c : cases) {
        // The previous case left its outcome for Keeper in the cache, and it would be returned
        // here without the new entry being read.
        ResetPlanFixCache();
        Shown().clear();
        writers::ZipWriter zip;
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size());
        zip.AddDeflated("plans/KEEPER.diff", bytes);
        writers::ZipImage image = zip.Build();
        // Patched after the archive is built, so the compressed data stays as it was and only the
        // stated size changes. Both headers get the same value, so they still agree with each
        // other.
        if (c.declared) {
            // The uncompressed size in the local and the central header.
            writers::PutLe32(image.bytes, image.localOffsets[0] + 22, c.declared);
            writers::PutLe32(image.bytes, image.centralOffsets[0] + 24, c.declared);
        }
        ASSERT_TRUE(DataPack::OpenBytes(image.bytes)) << c.name;
        const LoadedPlan plan = LoadBinaryPlan("Keeper");
        EXPECT_TRUE(plan.shipped) << c.name;
        EXPECT_FALSE(plan.fixed) << c.name;
        // Exactly one message: the refusal is reported once, and loading the shipped plan adds
        // none.
        ASSERT_EQ(Shown().size(), 1u) << c.name;
        EXPECT_NE(Shown()[0].find("plans/KEEPER.diff"), std::string::npos) << Shown()[0];
        EXPECT_NE(Shown()[0].find(c.said), std::string::npos) << Shown()[0];
        // A refused fix is one that did not apply.
        EXPECT_EQ(PlanFixesNotApplied(), std::vector<std::string>{"KEEPER"}) << c.name;
    }
}

// The fix's compiles count their tokens against its budget: a line of
// 600,000 "}" (a few kilobytes deflated) is refused by its counted work or
// memory, the same way on any machine, not after seconds of CPU time.
TEST_F(PlanFiles, AFixOfALineOfBracesIsRefusedByItsCountedWork) {
    const std::vector<uint32_t> shipped = Compile(kPlanSource);
    WritePlan("Keeper", shipped);
    std::string diff = RenameDiff(shipped);
    std::string braces;
    for (int i = 0; i < 600000; ++i) braces += " }";
    // The diff ends in a line feed, and inserting just before it makes the braces part of the
    // added line. They come to 1.2 million characters on a single line.
    diff.insert(diff.size() - 1, braces);
    Pack("plans/KEEPER.diff", diff);
    const LoadedPlan plan = LoadBinaryPlan("Keeper");
    EXPECT_TRUE(plan.shipped);
    EXPECT_FALSE(plan.fixed);
    ASSERT_EQ(Shown().size(), 1u);
    // The match stops after "its load " because either the work or the memory limit may be reached
    // first.
    EXPECT_NE(Shown()[0].find("plans/KEEPER.diff in the data pack is damaged (its load "), std::string::npos)
        << Shown()[0];
    EXPECT_EQ(Shown()[0].find("CPU time"), std::string::npos) << Shown()[0];
}

// After one success, each refusal upsets a different part: words that are not the plan the diff
// was made for, a diff that inserts a declaration without operands, and a context that was never
// set up.
TEST_F(PlanFiles, FixNeedsEveryStepOfThePipeline) {
    const PlanFixContext context = MakePlanFixContext(data.string());
    ASSERT_TRUE(context.usable);
    std::vector<uint32_t> shipped = Compile(kPlanSource);
    const std::string diff = RenameDiff(shipped);
    EXPECT_TRUE(ApplyPlanFix(context, shipped, diff));
    EXPECT_FALSE(ApplyPlanFix(context, {5, 6, 7}, diff));
    EXPECT_FALSE(ApplyPlanFix(context, shipped, "@@ -1 +1 @@\n+DECLARE_BEHAVIOR\n"));
    EXPECT_FALSE(ApplyPlanFix(PlanFixContext{}, Compile(kPlanSource), diff));
}

}  // namespace
