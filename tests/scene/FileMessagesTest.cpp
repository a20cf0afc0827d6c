// Messages about a missing or damaged file lead the user to it: they keep
// their own text and name the file, with the line where there is one, and
// show bytes of a damaged file escaped.
#include <filesystem>
#include <functional>
#include <string>

#include "app/core/Preferences.h"
#include "scene/Match.h"
#include "tests/scene/SceneFixture.h"
#include "tools/writers/GameConfigWriter.h"

using namespace scenetest;

namespace {

// Declared ahead because the two types need each other: FileMessage's function takes the fixture,
// and the fixture takes FileMessage as its parameter type.
class FileMessageTest;

struct FileMessage {
    // Also serves as the test's name in GoogleTest, so it must be unique and hold only letters,
    // digits and underscores.
    const char* label;
    // Damages the sample installation, then does what reads the file; the
    // message expected, with {} where the data folder stands.
    std::function<void(FileMessageTest&, const std::filesystem::path&)> run;
    const char* message;
};

// Changes the first match only and returns the text as it was when there is none, so a misspelt
// search text would leave a file undamaged without any notice.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Goes through the raw bytes, so control characters and \r\n come back as they stand in the file.
std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = writers::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class FileMessageTest : public SceneTest, public ::testing::WithParamInterface<FileMessage> {
public:
    // The run functions are lambdas outside the class and can call only public members, hence
    // these two wrappers.
    Sceneman& Scene() { return MakeScene(); }
    Sceneman& EmptyScene() { return MakeEmptyScene(); }
};

TEST_P(FileMessageTest, NamesTheFileAndLine) {
    // Each case starts from a newly written sample installation and damages only that.
    writers::WriteSampleGameConfig(dataDir);
    std::string expected = GetParam().message;
    expected = Replace(expected, "{}", dataDir.string());
    // The whole message is compared, so the wording, the escapes, the path and the line number
    // must all match.
    EXPECT_EQ(FatalOf([&] { GetParam().run(*this, dataDir); }), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileMessageTest,
    ::testing::Values(
        FileMessage{"GauntletFileMissing",
                    [](FileMessageTest& t, const std::filesystem::path& dir) {
                        std::filesystem::remove(dir / "gauntlet.cfg");
                        t.Scene();
                    },
                    "ERROR OPENING GAUNTLET TEAM FILE {}/gauntlet.cfg"},
        FileMessage{"GameConfigWithADamagedHomeTeamLine",
                    [](FileMessageTest& t, const std::filesystem::path& dir) {
                        // With its keyword damaged the line no longer names a home team. The error
                        // is about something absent, so it gives the file but no line.
                        writers::WriteFileText(
                            dir / "game.cfg", Replace(ReadText(dir / "game.cfg"), "HomeTeam", "HomeTe\x01m"));
                        t.Scene().InitSceneman("game.cfg");
                        TheMatch()->StartMatch();
                    },
                    "Home team or Away Team not Assigned! (\"{}/game.cfg\" names no home team)"},
        FileMessage{"PreferencesOfRandomBytes",
                    [](FileMessageTest& t, const std::filesystem::path& dir) {
                        // The scene is made before the file is damaged, so the bad bytes are first
                        // met by the ReadPreferences call below.
                        t.Scene();
                        writers::WriteFileText(dir / "Prefs.txt", "\r\n\r\nR\xFD&e\x80\r\n");
                        ReadPreferences("Prefs.txt");
                    },
                    "Configuration file \"R\\xFD&e\\x80\" is missing or cannot be opened. (in "
                    "\"{}/Prefs.txt\", line 3)"},
        FileMessage{"CommonConfigWithAFlippedBit",
                    [](FileMessageTest& t, const std::filesystem::path& dir) {
                        writers::WriteFileText(
                            dir / "common.cfg",
                            "# every match\r\n\r\n\r\nDefineObject type = God modfile = null "
                            "n\x01me = Ref\r\nEndObjectDefinition\r\n");
                        t.Scene().InitSceneman("game.cfg");
                    },
                    "Incomplete Game Object def: DefineObject type = God modfile = null n\\x01me = Ref! (in "
                    "\"{}/common.cfg\", line 4)"},
        FileMessage{"ArenaWithAFlippedBit",
                    [](FileMessageTest& t, const std::filesystem::path& dir) {
                        t.EmptyScene();
                        writers::WriteFileText(dir / "BAD.ENV",
                                               "# arena\nDefineObject type = God modfile = null name = R1\n"
                                               "SetMotionParams pos = 0 0 0\nEndObjectDefinition\n\n"
                                               "DefineObject type = Ramp mod\xE6ile = null name = R2\n");
                        TheSceneman()->LoadEnvironmentFile("BAD.ENV");
                    },
                    "Incomplete Game Object def: DefineObject type = Ramp mod\\xE6ile = null name = R2! (in "
                    "\"{}/BAD.ENV\", line 6)"},
        FileMessage{"ArenaNamedByGameConfigMissing",
                    [](FileMessageTest& t, const std::filesystem::path& dir) {
                        writers::WriteFileText(dir / "game.cfg", "\r\nHomeTeam = N\x7F.TEM\r\n");
                        t.Scene().InitSceneman("game.cfg");
                    },
                    "Can't Open away team file N\\x7F.TEM! (in \"{}/game.cfg\", line 2)"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
