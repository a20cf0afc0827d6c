/*
 * Writes the four animation list files into a temporary folder, points the data folder at it and
 * runs ReadAnimationLists against a library of three assemblies. One group of cases varies
 * separators, line ends and file name case, and expects the same table of ids each time. The other
 * spoils one file at a time and compares the text of the fatal report, or its absence. The data
 * folder and the id table are globals, so the fixture restores the first and overwrites the second
 * before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/PathString.h"
#include "geometry/anim/AnimLibrary.h"
#include "plans/AnimationLists.h"
#include "tests/support/ParamName.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/SampleAnimationLists.h"
#include "tools/writers/TempDir.h"

namespace {

using testsupport::ReporterCapture;
using writers::AnimationListRows;

// Row 2 names an assembly the library lacks; row 1 differs from the library in case.
AnimationListRows GoodRows() {
    return {
        {"AA_Check", "AA_Check", "AA_Idle", "AA_Check", "AA_Idle", "AA_Check", "AA_Check"},
        {"aa_check", "AA_FALL", "AA_Idle", "AA_Fall", "AA_Idle", "AA_Check", "AA_Check"},
        {"AA_Fall", "AA_Fall", "AA_Idle", "AA_Stagger", "AA_Idle", "AA_Fall", "AA_Check"},
        {"AA_Fall", "AA_Fall", "AA_Fall", "AA_Fall", "AA_Fall", "AA_Fall", "AA_Fall"},
        {"AA_Fall", "AA_Idle", "AA_Fall", "AA_Idle", "AA_Fall", "AA_Idle", "AA_Fall"},
    };
}

// GoodRows through a library of AA_Check (0), AA_Fall (1) and AA_Idle (2).
constexpr int16_t kGoodTable[kHitSpeedClasses][kHitDirections] = {
    {0, 0, 2, 0, 2, 0, 0}, {0, 1, 2, 1, 2, 0, 0}, {1, 1, 2, -1, 2, 1, 0},
    {1, 1, 1, 1, 1, 1, 1}, {1, 2, 1, 2, 1, 2, 1},
};

// DamageCase::file is an index into this array, so the order must stay in step with the cases.
constexpr const char* kFileNames[4] = {"HitAnims.lst", "ChkAnims.lst", "JmpAnims.lst", "ThrAnims.lst"};

class AnimationLists : public ::testing::Test {
protected:
    void SetUp() override {
        m_data = g_AppContext.dataFolder;
        // The trailing slash is part of the folder, as file names are joined onto it.
        g_AppContext.dataFolder = PathString((tmp.Str() + "/").c_str());
        for (const char* name : {"AA_Check", "AA_Fall", "AA_Idle"}) library.scripts->AddAssembly(name);
        // 77 is no id of the three-assembly library, so an entry the reader skips shows up as a
        // mismatch instead of passing on old contents.
        for (auto& row : g_HitAnimationIds) std::fill(std::begin(row), std::end(row), int16_t{77});
    }
    void TearDown() override { g_AppContext.dataFolder = m_data; }

    // Runs the reader; the fatal report's text, or "(no fatal error)".
    std::string Read() {
        return ReporterCapture::FatalOf([&] { ReadAnimationLists(&library); });
    }

    writers::TempDir tmp;
    ReporterCapture reporters;
    AnimLibrary library;

private:
    PathString m_data;
};

// Compares entry by entry, so a failure names the row and column.
void ExpectGoodTable() {
    for (int r = 0; r < kHitSpeedClasses; ++r)
        for (int c = 0; c < kHitDirections; ++c)
            EXPECT_EQ(g_HitAnimationIds[r][c], kGoodTable[r][c]) << "row " << r << " column " << c;
}

struct LayoutCase {
    const char* name;
    const char* separator;
    const char* lineEnd;
    const char* trailer;  // after the five rows
    bool lastLineUnended;
    bool lowerCaseFileNames;
};

class ListLayouts : public AnimationLists, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ListLayouts, ReadTheSameTable) {
    const LayoutCase& c = GetParam();
    // The trailer comes after the fifth row, where the reader must already have stopped.
    std::string text = writers::AnimationListText(GoodRows(), c.separator, c.lineEnd) + c.trailer;
    // Removes one character, which is the whole line end only when that is a single "\n", as in
    // the case that uses it.
    if (c.lastLineUnended) text.pop_back();
    for (std::string file : kFileNames) {
        if (c.lowerCaseFileNames)
            std::transform(file.begin(), file.end(), file.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
        // All four files get the same text, since a single bad one would already be fatal.
        writers::WriteFileText(tmp.Path() / file, text);
    }
    EXPECT_EQ(Read(), "(no fatal error)");
    ExpectGoodTable();
}

// The sixth line in the CR case would be an error if read, so it proves that reading stops after
// five rows.
const LayoutCase kLayouts[] = {
    {"tabs and CR LF", "\t", "\r\n", "", false, false},
    {"spaces and LF", " ", "\n", "", false, false},
    {"runs of blanks and tabs, CR only, a sixth line never read", " \t  ", "\r", "not seven names\r", false,
     false},
    {"last line without its end", "\t", "\n", "", true, false},
    {"file names in other case", "\t", "\r\n", "", false, true},
};
INSTANTIATE_TEST_SUITE_P(AnimationLists, ListLayouts, ::testing::ValuesIn(kLayouts),
                         testsupport::NameFrom<&LayoutCase::name>());

// The good rows with row `row` replaced.
std::string WithRow(int row, std::vector<std::string> names) {
    AnimationListRows rows = GoodRows();
    rows[static_cast<size_t>(row)] = std::move(names);
    return writers::AnimationListText(rows);
}

// A lastLength of 0 keeps the last name as AA_Fall; otherwise it becomes that many letters n, a
// name the library lacks.
std::vector<std::string> Names(size_t count, size_t lastLength = 0) {
    std::vector<std::string> names(count, "AA_Fall");
    if (lastLength) names.back() = std::string(lastLength, 'n');
    return names;
}

std::vector<std::string> LineOf(size_t length) {
    // Seven names of 15 characters and six tabs fill 111 characters.
    std::vector<std::string> names(7, std::string(15, 'x'));
    // Only the last name takes up the difference: for 112 the size is 15 + 112 - 111 = 16
    // characters. The length must be at least 96, or the size would wrap below zero.
    names.back().resize(15 + length - 111, 'x');
    return names;
}

struct DamageCase {
    const char* name;
    int file;               // which of the four lists
    std::string (*text)();  // its text; null leaves the file out
    const char* expected;
};

constexpr const char* kOpening = "Error opening Animation List files.\n";
constexpr const char* kReading = "Error reading Animation List file.\n";
// Must equal the text FatalOf gives when nothing fatal was reported, because the test compares
// whole strings.
constexpr const char* kNone = "(no fatal error)";

class DamagedLists : public AnimationLists, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedLists, AreFatal) {
    const DamageCase& c = GetParam();
    const std::string good = writers::AnimationListText(GoodRows());
    for (int i = 0; i < 4; ++i) {
        // The other three files are good, so the report can only come from the chosen one.
        if (i != c.file) {
            writers::WriteFileText(tmp.Path() / kFileNames[i], good);
        } else if (c.text) {
            writers::WriteFileText(tmp.Path() / kFileNames[i], c.text());
        }
    }
    std::string expected = c.expected;
    if (expected != kNone) {
        // The list that cannot be opened or read is named.
        const std::string path =
            ToForwardSlashPath(MakeDataPath(g_AppContext.dataFolder, kFileNames[c.file]).c_str());
        // The file name goes in before the final newline, hence size() - 1: the message becomes
        // "... files. (in "path")" and then the line end.
        expected.insert(expected.size() - 1, " (in \"" + path + "\")");
    }
    EXPECT_EQ(Read(), expected);
}

// The limits are tested on both sides: 111 characters in a line pass and 112 fail; a name of 31
// passes and 32 fails. The long names sit in lines of 79 and 80 characters, and the long line's
// last name has only 16, so each case meets just one limit. Unknown names alone are not fatal.
const DamageCase kDamage[] = {
    {"hit list missing", 0, nullptr, kOpening},
    {"jump list missing", 2, nullptr, kOpening},
    {"throw list row 1 of six names", 3, [] { return WithRow(1, Names(6)); }, kReading},
    {"check list row 0 of eight names", 1, [] { return WithRow(0, Names(8)); }, kReading},
    {"hit list row 3 of blanks only", 0, [] { return WithRow(3, {" \t "}); }, kReading},
    {"jump list of four rows", 2,
     [] {
         AnimationListRows rows = GoodRows();
         rows.pop_back();
         return writers::AnimationListText(rows);
     },
     kReading},
    {"empty check list", 1, [] { return std::string(); }, kReading},
    {"line of 111 characters", 1, [] { return WithRow(4, LineOf(111)); }, kNone},
    {"line of 112 characters", 1, [] { return WithRow(4, LineOf(112)); }, kReading},
    {"name of 31 characters", 3, [] { return WithRow(2, Names(7, 31)); }, kNone},
    {"name of 32 characters", 3, [] { return WithRow(2, Names(7, 32)); }, kReading},
};
INSTANTIATE_TEST_SUITE_P(AnimationLists, DamagedLists, ::testing::ValuesIn(kDamage),
                         testsupport::NameFrom<&DamageCase::name>());

}  // namespace
