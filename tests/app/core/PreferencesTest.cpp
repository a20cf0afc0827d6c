/*
 * Checks how ReadPreferences and ReadKeyConfig turn settings files into the global key bindings,
 * tuning values and plan vectors. A test describes a file with a KeyConfigSample or as raw text,
 * writes it into a temporary folder, runs a reader and compares the globals. The fixture makes
 * that folder the working folder, so relative names resolve there, and resets the globals around
 * each test, because the readers leave alone what a file does not supply. Messages and fatal
 * errors are caught by ReporterCapture, so their exact wording can be compared too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/Preferences.h"
#include "tests/support/ReporterCapture.h"
#include "tools/writers/SettingsFiles.h"
#include "tools/writers/TempDir.h"

using namespace writers;
namespace fs = std::filesystem;

namespace {

using testsupport::ReporterCapture;

// Sets the start values that later checks compare against: bindings and vectors zeroed, tuning
// values 1, except that g_TuningV2[4] is 2. A value left over from an earlier test would otherwise
// look as if it had been read from the file.
void ResetKeyConfigGlobals() {
    g_KeyConfigPath = PathString("Data\\DftKeybd.cfg");
    for (auto& b : g_KeyConfigBindings) b = {};
    for (float& f : g_PhysicsTuning) f = 1.0f;
    g_TuningV2Flag = false;
    for (float& f : g_TuningV2) f = 1.0f;
    g_TuningV2[4] = 2.0f;
    for (auto& v : g_PlanVectors) v = {};
}

// Runs in a fresh installation folder (with no game folder set, the key
// configuration is read relative to the working folder) with the reporters
// caught.
class Preferences : public testing::Test {
protected:
    void SetUp() override {
        ResetKeyConfigGlobals();
        // Taken before the change of folder, because TearDown has to go back to it.
        m_oldCwd = fs::current_path();
        fs::current_path(m_dir.Path());
        fs::create_directories(m_dir.Path() / "Data");
        // The mixed separators in "/Data\\" are kept by the messages, so the expected texts below
        // repeat them.
        g_AppContext.dataFolder = PathString((m_dir.Str() + "/Data\\").c_str());
    }
    void TearDown() override {
        // The working folder belongs to the whole process. It is put back here, while m_dir still
        // exists, so later tests do not start inside a temporary folder.
        fs::current_path(m_oldCwd);
        g_AppContext.dataFolder.Clear();
        g_AppContext.gameFolder.Clear();
        ResetKeyConfigGlobals();
    }
    // Reads and returns the message of the fatal error it ended with, or "".
    std::string ReadEndingFatally(const char* name) {
        // FatalOf answers "(no fatal error)" when the reading came to its normal end. The lambda
        // drops the return value of ReadPreferences, so tests that need it call the reader
        // directly.
        const std::string report = ReporterCapture::FatalOf([name] { ReadPreferences(name); });
        return report == "(no fatal error)" ? "" : report;
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the caller's own
    // checks still run afterwards.
    void ReadConfig(const KeyConfigSample& sample) {
        WriteKeyConfig(m_dir.Path() / "key.cfg", sample);
        ASSERT_TRUE(ReadKeyConfig("key.cfg", "Data\\DftKeybd.cfg", g_KeyConfigBindings));
    }

    TempDir m_dir;
    fs::path m_oldCwd;
    ReporterCapture m_reporters;
};

// Checks the vectors from fromVector up to index 3. With 2, for example, vectors 2 and 3 must
// still be zero in x and z; y is not compared.
void ExpectStartValues(int fromVector = 0) {
    for (int i = fromVector; i < 4; ++i) {
        EXPECT_EQ(g_PlanVectors[i].x, 0.0f);
        EXPECT_EQ(g_PlanVectors[i].z, 0.0f);
    }
}

}  // namespace

TEST_F(Preferences, FullFile) {
    KeyConfigSample s;
    // The values differ from the start value 1, so a match shows that they came from the file.
    s.physics = {1.5f, 0.75f, 2, 3};
    s.v02Flag = 256 + 1;  // the flag is the integer's low byte
    s.v02 = {0.5f, 0.25f, 3, 4, 5};
    ReadConfig(s);
    // Binding i of the sample has the code 32 + i, first i and second 40 - i, so binding 39 is 71,
    // 39 and 1.
    EXPECT_EQ(g_KeyConfigBindings[0].code, 32);
    EXPECT_EQ(g_KeyConfigBindings[39].code, 71);
    EXPECT_EQ(g_KeyConfigBindings[39].first, 39);
    EXPECT_EQ(g_KeyConfigBindings[39].second, 1);
    EXPECT_EQ(g_PhysicsTuning[0], 1.5f);
    EXPECT_EQ(g_PhysicsTuning[3], 3.0f);
    EXPECT_TRUE(g_TuningV2Flag);
    EXPECT_EQ(g_TuningV2[0], 0.5f);
    EXPECT_EQ(g_TuningV2[4], 5.0f);
    EXPECT_EQ(g_PlanVectors[0].z, 1.0f);
    EXPECT_EQ(g_PlanVectors[3].x, -1.5f);
    EXPECT_EQ(g_PlanVectors[3].y, 2.25f);
}

TEST_F(Preferences, FlagZeroInItsLowByte) {
    KeyConfigSample s;
    // 256 is 0x100: not zero as an integer, but its low byte is 0, so the flag reads as false. The
    // vectors after it are still read.
    s.v02Flag = 256;
    ReadConfig(s);
    EXPECT_FALSE(g_TuningV2Flag);
    EXPECT_EQ(g_PlanVectors[0].z, 1.0f);
}

TEST_F(Preferences, BindingsOnlyLeaveTheStartValues) {
    KeyConfigSample s;
    // The file ends after the bindings, so all that follows them must keep the values from
    // ResetKeyConfigGlobals.
    s.withPhysics = false;
    ReadConfig(s);
    EXPECT_EQ(g_KeyConfigBindings[39].code, 71);
    for (float f : g_PhysicsTuning) EXPECT_EQ(f, 1.0f);
    EXPECT_FALSE(g_TuningV2Flag);
    EXPECT_EQ(g_TuningV2[3], 1.0f);
    EXPECT_EQ(g_TuningV2[4], 2.0f);
    ExpectStartValues();
}

TEST_F(Preferences, RecordWithoutItsLastFloatStoresThoseBefore) {
    KeyConfigSample s;
    s.v02 = {5, 6, 7, 8, 9};
    // The record is the flag and five floats; five fields leave out the last float. The four
    // floats present are stored, g_TuningV2[4] keeps 2 instead of becoming 9, and the flag is not
    // taken from the incomplete record. The vectors after it are not read either.
    s.v02Fields = 5;
    ReadConfig(s);
    EXPECT_FALSE(g_TuningV2Flag);
    EXPECT_EQ(g_TuningV2[0], 5.0f);
    EXPECT_EQ(g_TuningV2[3], 8.0f);
    EXPECT_EQ(g_TuningV2[4], 2.0f);
    ExpectStartValues();
}

TEST_F(Preferences, OnlySomeVectors) {
    KeyConfigSample s;
    // Vectors 0 and 1 come from the file, while 2 and 3 keep their zeros. The flag shows that the
    // record before them was complete.
    s.vectorCount = 2;
    ReadConfig(s);
    EXPECT_TRUE(g_TuningV2Flag);
    EXPECT_EQ(g_PlanVectors[1].x, 1.0f);
    ExpectStartValues(2);
}

TEST_F(Preferences, ShortFileRepeatsTheLastBinding) {
    KeyConfigSample s;
    s.bindingLines = 10;
    s.withPhysics = false;
    ReadConfig(s);
    EXPECT_EQ(g_KeyConfigBindings[9].code, 41);
    // Entries past the end of the file are not left zero: they repeat the last line read. That is
    // binding 9, with 32 + 9 = 41, 9 and 40 - 9 = 31.
    for (int i = 10; i < 40; ++i) {
        EXPECT_EQ(g_KeyConfigBindings[i].code, 41);
        EXPECT_EQ(g_KeyConfigBindings[i].first, 9);
        EXPECT_EQ(g_KeyConfigBindings[i].second, 31);
    }
}

TEST_F(Preferences, MalformedLineStopsTheReading) {
    std::string text = KeyConfigText(KeyConfigSample());
    // Spoils the line of binding 3. The searched text must match what KeyConfigText writes: if it
    // were not found, insert would throw.
    text.insert(text.find("35 3 37:"), "x ");
    WriteFileText(m_dir.Path() / "key.cfg", text);
    ReadKeyConfig("key.cfg", "", g_KeyConfigBindings);
    EXPECT_EQ(g_KeyConfigBindings[2].code, 34);
    // Reading stops at the bad line, so the entries from 3 on repeat binding 2 (32 + 2 = 34), and
    // the physics values further down are not reached.
    EXPECT_EQ(g_KeyConfigBindings[3].code, 34);
    EXPECT_EQ(g_KeyConfigBindings[39].code, 34);
    EXPECT_EQ(g_PhysicsTuning[0], 1.0f);
    ExpectStartValues();
}

TEST_F(Preferences, OversizedNumbersAreCut) {
    KeyConfigSample s;
    s.bindings[0] = {300, 70000, -99999};
    s.bindingLines = 1;
    s.withPhysics = false;
    ReadConfig(s);
    // Each number is cut to the width of its field: 300 becomes 44, 70000 becomes 70000 - 65536 =
    // 4464, and -99999 becomes -99999 + 131072 = 31073.
    EXPECT_EQ(g_KeyConfigBindings[0].code, 300 & 0xFF);
    EXPECT_EQ(g_KeyConfigBindings[0].first, int16_t(70000));
    EXPECT_EQ(g_KeyConfigBindings[0].second, int16_t(-99999));

    WriteFileText(m_dir.Path() / "key.cfg", "99999999999999999999 -99999999999999999999 1:");
    ReadKeyConfig("key.cfg", "", g_KeyConfigBindings);
    // Numbers too large for an int are first limited to INT_MIN or INT_MAX and then cut: the low
    // 16 bits of INT_MIN give 0, the low 8 bits of INT_MAX give 255.
    EXPECT_EQ(g_KeyConfigBindings[0].first, int16_t(INT_MIN));
    EXPECT_EQ(g_KeyConfigBindings[0].code, uint8_t(INT_MAX));
}

TEST_F(Preferences, PrefsNamesTheKeyConfiguration) {
    // The name differs from the file on disk in case and separator. The file must be found all the
    // same, while g_KeyConfigPath keeps the spelling from the preferences file.
    WritePrefs(m_dir.Path() / "Data" / "Prefs.txt", "data\\mykeys.CFG");
    KeyConfigSample s;
    s.physics = {4, 4, 4, 4};
    WriteKeyConfig(m_dir.Path() / "Data" / "MyKeys.cfg", s);
    EXPECT_TRUE(ReadPreferences("Prefs.txt"));
    EXPECT_STREQ(g_KeyConfigPath.c_str(), "data\\mykeys.CFG");
    EXPECT_EQ(g_PhysicsTuning[2], 4.0f);
    EXPECT_TRUE(ReporterCapture::Shown().empty());
}

TEST_F(Preferences, MissingPrefsUsesTheDefaultName) {
    WriteKeyConfig(m_dir.Path() / "Data" / "DftKeybd.cfg", KeyConfigSample());
    // A missing preferences file is reported but is not fatal: the reader goes on with the default
    // key configuration, and the flag checked below shows that it was read.
    EXPECT_EQ(ReadEndingFatally("Prefs.txt"), "");
    ASSERT_EQ(ReporterCapture::Shown().size(), 1u);
    EXPECT_EQ(ReporterCapture::Shown()[0],
              "Preferences file \"" + m_dir.Str() + "/Data\\Prefs.txt\" is missing or cannot be opened.");
    EXPECT_STREQ(g_KeyConfigPath.c_str(), "Data\\DftKeybd.cfg");
    EXPECT_TRUE(g_TuningV2Flag);
}

TEST_F(Preferences, FatalCases) {
    // A file of blanks and line ends alone counts as having no bytes.
    WriteFileText(m_dir.Path() / "Data" / "Prefs.txt", " \r\n\t ");
    EXPECT_EQ(ReadEndingFatally("Prefs.txt"), "Zero bytes read from " + m_dir.Str() + "/Data\\Prefs.txt!");

    WritePrefs(m_dir.Path() / "Data" / "Prefs.txt", "Data\\Missing.cfg");
    EXPECT_EQ(ReadEndingFatally("Prefs.txt"),
              "Configuration file \"Data\\Missing.cfg\" is missing or cannot be opened. (in \"" +
                  m_dir.Str() + "/Data/Prefs.txt\", line 1)");

    // A name longer than the original's path buffer is cut, never overflows.
    WritePrefs(m_dir.Path() / "Data" / "Prefs.txt", "%s%n" + std::string(300, 'k'));
    // The percent signs must come back as they were written, which shows that the name is not
    // taken as a format string. The 24 characters are 20 up to and including the quote, and 4 of
    // the name.
    EXPECT_EQ(ReadEndingFatally("Prefs.txt").substr(0, 24), "Configuration file \"%s%n");
    // The name has 4 + 300 = 304 characters, of which 259 are kept.
    EXPECT_EQ(g_KeyConfigPath.Length(), 259);
}

TEST_F(Preferences, KeyConfigurationsThatAreNoFileAreRefused) {
    fs::create_directories(m_dir.Path() / "Data" / "Folder.cfg");
    // One byte more than the limit of 64 KiB.
    WriteFileText(m_dir.Path() / "Data" / "Big.cfg", std::string(64 * 1024 + 1, ' '));
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"Data\\Folder.cfg", "Configuration file \"Data\\Folder.cfg\" is a folder, not a file."},
        // Read as it is, it would never end.
        {"/dev/zero", "Configuration file \"/dev/zero\" is not a regular file."},
        {"Data\\Big.cfg",
         "Configuration file \"Data\\Big.cfg\" is larger than 64 KiB, more than such a file can hold."},
    };
    // The name came from the preferences file, which the message names too.
    const std::string namedIn = " (in \"" + m_dir.Str() + "/Data/Prefs.txt\", line 1)";
    for (const auto& c : cases) {
        WritePrefs(m_dir.Path() / "Data" / "Prefs.txt", c.name);
        EXPECT_EQ(ReadEndingFatally("Prefs.txt"), c.message + namedIn);
    }
}

TEST_F(Preferences, PrefsThatIsNoFileIsReportedAndTheDefaultUsed) {
    WriteKeyConfig(m_dir.Path() / "Data" / "DftKeybd.cfg", KeyConfigSample{});
    // A folder takes the place of the preferences file. Unlike a key configuration that is a
    // folder, this gives one message and the reading succeeds with the default name.
    fs::create_directories(m_dir.Path() / "Data" / "Prefs.txt");
    EXPECT_TRUE(ReadPreferences("Prefs.txt"));
    ASSERT_EQ(ReporterCapture::Shown().size(), 1u);
    EXPECT_EQ(ReporterCapture::Shown()[0],
              "Preferences file \"" + m_dir.Str() +
                  "/Data\\Prefs.txt\" is a folder, not a file; the default key configuration is used.");
    EXPECT_STREQ(g_KeyConfigPath.c_str(), "Data\\DftKeybd.cfg");
}

// Started from another folder, the program reads the key configuration of its
// own installation, whether or not the working folder has one of that name.
TEST_F(Preferences, KeyConfigurationIsFoundInTheGameFolderWhereverTheProgramStarts) {
    g_AppContext.gameFolder = PathString((m_dir.Str() + "/").c_str());
    KeyConfigSample own;
    own.physics = {2, 2, 2, 2};
    WriteKeyConfig(m_dir.Path() / "Data" / "DftKeybd.cfg", own);
    WritePrefs(m_dir.Path() / "Data" / "Prefs.txt", "Data\\DftKeybd.cfg");

    // This folder has no Data folder at first, so the first reading can succeed only through
    // gameFolder. The second adds a rival file whose values of 9 would show up if the working
    // folder were preferred.
    TempDir elsewhere;
    fs::current_path(elsewhere.Path());
    EXPECT_TRUE(ReadPreferences("Prefs.txt"));
    EXPECT_EQ(g_PhysicsTuning[0], 2.0f);

    KeyConfigSample foreign;
    foreign.physics = {9, 9, 9, 9};
    fs::create_directories(elsewhere.Path() / "Data");
    WriteKeyConfig(elsewhere.Path() / "Data" / "DftKeybd.cfg", foreign);
    EXPECT_TRUE(ReadPreferences("Prefs.txt"));
    EXPECT_EQ(g_PhysicsTuning[0], 2.0f);
    EXPECT_TRUE(ReporterCapture::Shown().empty());
    // The folder elsewhere is destroyed at the end of this test body, before TearDown runs, so the
    // process has to leave it here.
    fs::current_path(m_dir.Path());
}
