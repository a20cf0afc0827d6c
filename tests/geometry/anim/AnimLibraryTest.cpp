/*
 * Tests the assembly text file at two levels. AssemblyLineTest feeds single lines to an
 * AnimScriptTable, where tabs decide what a line means and segments and triggers go to the
 * assembly opened last. AssemblyFileTest writes a whole file and loads it through the library,
 * which also binds segments to animations and triggers to the assemblies they name. Between them
 * they fix which mistakes are fatal, which are reported and left out, and which are dropped
 * silently.
 */
#include "tests/geometry/anim/AnimFixture.h"
#include "tools/writers/PlanSymbolFolder.h"

namespace {

using namespace animtest;

class AssemblyLineTest : public AnimTest {
protected:
    // The table is used without the library here, so it gets its prefixes and symbol source by
    // hand.
    void SetUp() override {
        AnimTest::SetUp();
        table.texts = {"AA_", "id_MSG_"};
        table.parser = &symbols;
    }
    // The table remembers the open assembly between calls, so a test can open one here and add
    // lines to it later.
    void Parse(std::initializer_list<const char*> lines) {
        for (const char* l : lines) table.ParseLine(l);
    }
    AnimScriptTable table;
    FakeSymbols symbols;
};

// An assembly name follows one tab, a segment three and a trigger four. The columns of a segment
// are name, description, start, end, slow, standard and fast rate, and loop count; those of a
// trigger are segment, frame, keyword and, optionally, the name, segment and frame to sync with.
TEST_F(AssemblyLineTest, LineKinds) {
    Parse({
        "\tAA_Before\t",  // a header line opens the first assembly
        "#\tAA_Comment\t",
        " #\tAA_Spaced\t",  // a space before '#' is no comment
        "", "\tAA_Empty\t", "\tAA_Skate\tnotes", "\t\t\tskate\tglide\t0\t10\t20\t30\t0.2\t-1",
        "\t\t",                          // two tabs: nothing
        "only one\tfield",               // fewer than two tabs: nothing
        "\t\t\t\t0\t5\tid_MSG_Hit",      // trigger with a known symbol
        "\t\t\t\t0\t6\tid_MSG_Unknown",  // unknown symbol
        "\t\t\t\t0\t7\tStep",            // no symbol prefix
        "\t\t\t\t0\t-1\tid_MSG_Hit",     // frame -1: dropped
        "\t\t\t\t0\t8\tid_MSG_HandOver\tAA_Before\t0\t2",
        "\t\t\t\t0\t9\tid_MSG_Goal\tAA_Before\t0\t2",  // sync columns kept only for 97
    });
    // AA_Before, AA_Spaced, AA_Empty and AA_Skate; the line that starts with '#' opens nothing.
    // Asserted because the indices below rely on it.
    ASSERT_EQ(table.count, 4);
    EXPECT_STREQ(table.assemblies[0]->name, "AA_Before");
    EXPECT_STREQ(table.assemblies[1]->name, "AA_Spaced");
    EXPECT_EQ(table.assemblies[1]->segmentCount, 0);
    const AnimDB& skate = *table.assemblies[3];
    EXPECT_STREQ(skate.name, "AA_Skate");
    ASSERT_EQ(skate.segmentCount, 1);
    const AnimSegment& s = *skate.segments[0];
    EXPECT_STREQ(s.animationName, "skate");
    EXPECT_EQ(s.description, "glide");
    EXPECT_EQ(s.startFrame, 0);
    EXPECT_EQ(s.endFrame, 10);
    EXPECT_EQ(s.slowFps, 20.0f);
    EXPECT_EQ(s.standardFps, 30.0f);
    EXPECT_FLOAT_EQ(s.fastFps, 0.2f);
    EXPECT_EQ(s.loopCount, -1);
    // Six trigger lines less the one at frame -1.
    ASSERT_EQ(skate.triggerCount, 5);
    // In file order: a known symbol, an unknown one, a keyword without the prefix, the hand-over
    // and id_MSG_Goal. An unknown symbol and a plain keyword both keep their trigger but get
    // different values.
    const int32_t values[] = {1, -1, kNoTriggerMessage, kHandOverMessage, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(skate.triggers[i]->value, values[i]) << i;
    ASSERT_NE(skate.triggers[3]->sync, nullptr);
    EXPECT_EQ(skate.triggers[3]->sync->targetName, "AA_Before");
    EXPECT_EQ(skate.triggers[3]->sync->frame, 2);
    EXPECT_EQ(skate.triggers[4]->sync, nullptr);
}

TEST_F(AssemblyLineTest, SlowRateIsLoweredToTheStandardRateAndNamesAreCut) {
    // Both names are cut to 19 characters. The slow rate of 40 comes down to the standard 30,
    // whereas LineKinds shows a fast rate of 0.2 under a standard 30 being kept.
    Parse({"\tAA_AVeryLongAssemblyNameIndeed\t", "\t\t\tananimationnamelongerthan19\t\t0\t1\t40\t30\t0\t1"});
    EXPECT_STREQ(table.assemblies[0]->name, "AA_AVeryLongAssembl");
    EXPECT_STREQ(table.assemblies[0]->segments[0]->animationName, "ananimationnamelong");
    EXPECT_EQ(table.assemblies[0]->segments[0]->slowFps, 30.0f);
}

struct FatalLine {
    const char* line;
    const char* fatal;
};

// Each line is sound up to one field that is missing, empty or not a number, and the message names
// that field. Segment messages quote the line, apart from the trigger messages, which do not.
TEST_F(AssemblyLineTest, MalformedColumnsAreFatal) {
    const FatalLine cases[] = {
        {"\t\t\tskate", "ERROR in Segment Description field -- \t\t\tskate."},
        {"\t\t\tskate\t\tx\t1\t1\t1\t1\t1",
         "ERROR: in Start Frame field -- \t\t\tskate\t\tx\t1\t1\t1\t1\t1."},
        {"\t\t\tskate\t\t0\t\t1\t1\t1\t1", "ERROR: in End Frame field -- \t\t\tskate\t\t0\t\t1\t1\t1\t1."},
        {"\t\t\tskate\t\t0\t1\tq\t1\t1\t1", "ERROR: in Slow FPS field -- \t\t\tskate\t\t0\t1\tq\t1\t1\t1."},
        {"\t\t\tskate\t\t0\t1\t1\t\t1\t1", "ERROR: in Standard FPS field -- \t\t\tskate\t\t0\t1\t1\t\t1\t1."},
        {"\t\t\tskate\t\t0\t1\t1\t1\t\t1", "ERROR: in Fast FPS field -- \t\t\tskate\t\t0\t1\t1\t1\t\t1."},
        {"\t\t\tskate\t\t0\t1\t1\t1\t1", "ERROR: in Loop Count field -- \t\t\tskate\t\t0\t1\t1\t1\t1."},
        {"\t\t\t", "ERROR: in Trigger Segment field."},
        {"\t\t\t\t0\tx\tk", "ERROR: in Trigger Frame field."},
        {"\t\t\t\t0\t1", "ERROR: in Trigger Keyword field."},
        {"\t\t\t\t0\t1\tk\tAA_X", "ERROR: in Sync Seg field."},
        {"\t\t\t\t0\t1\tk\tAA_X\t0", "ERROR: in Sync frame field."},
    };
    // One open assembly serves all the cases, so the table has to stay usable after a captured
    // fatal report.
    Parse({"\tAA_Open\t"});
    for (const FatalLine& c : cases) {
        EXPECT_EQ(ReporterCapture::FatalOf([&] { table.ParseLine(c.line); }), c.fatal) << c.line;
    }
}

TEST_F(AssemblyLineTest, SlotLimitsDropTheExcessWithAMessage) {
    // One line too many of each kind: a single loss is reported by the name of what was dropped.
    Parse({"\tAA_Full\t"});
    for (int i = 0; i < kMaxSegments + 1; ++i) table.ParseLine("\t\t\tskate\t\t0\t1\t1\t1\t1\t1");
    for (int i = 0; i < kMaxTriggers + 1; ++i) table.ParseLine("\t\t\t\t0\t1\tstep");
    EXPECT_EQ(table.assemblies[0]->segmentCount, kMaxSegments);
    EXPECT_EQ(table.assemblies[0]->triggerCount, kMaxTriggers);
    // What an assembly leaves out is counted into one line a kind, told when
    // the next assembly begins or the file ends.
    Parse({"\tAA_Runaway\t"});
    // With room for 6, seg0 to seg5 stay and three are lost from seg6 on. Several losses become
    // one line with the count and the first name, so a runaway file cannot flood the reports.
    for (int i = 0; i < kMaxSegments + 3; ++i)
        table.ParseLine(("\t\t\tseg" + std::to_string(i) + "\t\t0\t1\t1\t1\t1\t1").c_str());
    for (int i = 0; i < kMaxTriggers + 1000; ++i)
        table.ParseLine(("\t\t\t\t0\t1\tkey" + std::to_string(i)).c_str());
    // The first call tells the losses of AA_Runaway; the second must add nothing, as the exact
    // list below checks. Those of AA_Full were told when AA_Runaway opened.
    table.CloseAssembly();
    table.CloseAssembly();
    EXPECT_EQ(
        ReporterCapture::Shown(),
        (std::vector<std::string>{
            "Assembly AA_Full has more than 6 segments: segment skate is left out.",
            "Assembly AA_Full has more than 10 triggers: trigger step is left out.",
            "Assembly AA_Runaway has more than 6 segments: 3 of them are left out, from seg6 on.",
            "Assembly AA_Runaway has more than 10 triggers: 1000 of them are left out, from key10 on."}));
    EXPECT_EQ(table.assemblies[1]->triggerCount, kMaxTriggers);
    // Two assemblies exist already, so this offers one more than the table holds. The repeated
    // name is accepted, each line taking a slot of its own.
    for (int i = 2; i < kMaxAssemblies + 1; ++i) table.ParseLine("\tAA_More\t");
    EXPECT_EQ(table.count, kMaxAssemblies);
    // Lines of an assembly left out belong to no other.
    table.ParseLine("\t\t\tskate\t\t0\t1\t1\t1\t1\t1");
    // The refused assembly still ends the one before it, so the segment line must not land in the
    // last slot.
    EXPECT_EQ(table.assemblies[kMaxAssemblies - 1]->segmentCount, 0);
}

class AssemblyFileTest : public AnimTest {};

// One file named by many paths is read once; every segment that names it
// plays the one animation.
TEST_F(AssemblyFileTest, OneFileNamedByManyPathsIsReadOnce) {
    WriteAnimation("big", Animation("big", 11, {Positions(11)}));
    const char* names[] = {"big", "./big", ".//big", "././big", "BIG", "Big"};
    std::vector<writers::AssmAssembly> list;
    // The list's size before each push numbers the assemblies AA_0 to AA_5.
    for (const char* name : names)
        list.push_back(
            {std::string("AA_") + std::to_string(list.size()), {{name, "", 0, 10, 30, 30, 0, -1}}, {}});
    WriteAssemblies(list);
    LoadAssemblies();
    // Leading "./" parts, doubled slashes and case do not make a different animation.
    EXPECT_EQ(library.animationCount, 1);
    const AnimClipSet* first = library.FindAssembly("AA_0")->segments[0]->animation;
    ASSERT_NE(first, nullptr);
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(library.FindAssembly(list[i].name.c_str())->segments[0]->animation, first) << names[i];
}

// "Skate run" has no file of its own and still binds to skate, so the text from the space on takes
// no part in the match. The hand-over triggers cover a good target, a segment out of range and an
// unknown assembly.
TEST_F(AssemblyFileTest, LoadsBindsAndFinds) {
    WriteAnimation("skate", Animation("skate", 91, {Positions(91)}));
    WriteAssemblies({
        {"AA_Skate", {{"skate", "long", 0, 120, 30, 30, 0, -1}, {"Skate run", "", 5, 10, 30, 30, 0, -1}}, {}},
        {"AA_Missing", {{"nothere", "", 0, 10, 30, 30, 0, -1}}, {}},
        {"AA_Hand",
         {{"skate", "", 0, 10, 30, 30, 0, -1}},
         {{0, 4, "id_MSG_HandOver", "AA_Skate", 1, 10},
          {0, 5, "id_MSG_HandOver", "AA_Skate", 3, 0},
          {0, 6, "id_MSG_HandOver", "AA_Nobody", 0, 0}}},
    });
    LoadAssemblies();
    // The index is the assembly's place in the file, found whatever the case.
    EXPECT_EQ(library.FindAssemblyIndex("aa_hand"), 2);
    const AnimDB* skate = library.FindAssembly("aa_skate");
    ASSERT_NE(skate, nullptr);
    ASSERT_NE(skate->segments[0]->animation, nullptr);
    EXPECT_EQ(skate->segments[0]->endFrame, 90);  // clamped to the animation's last frame
    EXPECT_EQ(skate->segments[1]->animation, skate->segments[0]->animation);
    EXPECT_EQ(library.animationCount, 1);
    EXPECT_EQ(library.FindAnimation("SKATE run"), skate->segments[0]->animation);
    // A missing animation file does not remove the assembly: its segment stays with a null
    // animation, which users of a segment have to expect.
    EXPECT_EQ(library.FindAssembly("AA_Missing")->segments[0]->animation, nullptr);

    const AnimDB* hand = library.FindAssembly("AA_Hand");
    ASSERT_NE(hand->triggers[0]->sync, nullptr);
    EXPECT_EQ(hand->triggers[0]->sync->target, skate);
    // AA_Skate has segments 0 and 1, so segment 3 is refused. The trigger itself stays; what it
    // loses is the sync data.
    EXPECT_EQ(hand->triggers[1]->sync, nullptr);
    EXPECT_EQ(hand->triggers[2]->sync, nullptr);
    const auto& shown = ReporterCapture::Shown();
    // Searched for instead of indexed, because the missing animation is reported in the same list.
    EXPECT_NE(
        std::find(shown.begin(), shown.end(),
                  "Sync Data< AA_Skate seg: 3 frm: 0 > is bad for assem: AA_Skate and will be left out\n"),
        shown.end());
    // The last name in the message is that of the assembly found, so it is empty when there is
    // none. Triggers are bound in order, which puts this report at the end.
    EXPECT_EQ(shown.back(), "Sync Data< AA_Nobody seg: 0 frm: 0 > is bad for assem:  and will be left out\n");
}

// The program spells the data folder "Data"; an installation may spell it in
// another case, and the plan symbols come from its enum header all the same.
TEST_F(AssemblyFileTest, PlanSymbolsAreReadFromADataFolderSpeltInAnotherCase) {
    // Written under DATA while the context says Data, so opening the header depends on matching
    // the folder without regard to case.
    writers::WriteSampleEnumHeader(tmp.Path() / "DATA");
    g_AppContext.dataFolder = PathString((tmp.Str() + "\\Data\\").c_str());
    PlanSymbolsDouble symbols;
    symbols.LoadPlanSymbols();
    // No report at all means that the header was found and read; the symbol check then shows that
    // it yielded a value.
    EXPECT_EQ(ReporterCapture::Shown(), std::vector<std::string>{});
    EXPECT_GE(symbols.LookupSymbol("id_MSG_Hit"), 0);
}

// No assembly file is written here. Its absence is fatal, whereas a missing animation costs a
// message and a null result.
TEST_F(AssemblyFileTest, MissingFileIsFatal) {
    EXPECT_NE(ReporterCapture::FatalOf([&] { LoadAssemblies(); }).find("could not be opened!"),
              std::string::npos);
}

}  // namespace
