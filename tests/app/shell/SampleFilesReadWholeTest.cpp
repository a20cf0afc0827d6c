// The sample installation's text files are read whole: the game reads 256
// characters a line and takes the rest of a longer line for the next one, so
// no line of the sample may be longer, and every rating its team files write
// reaches the dromers' definitions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/GameSystems.h"
#include "base/CaseBlind.h"
#include "scene/GameConfig.h"
#include "scene/Sceneman.h"
#include "scene/TeamFiles.h"
#include "tests/app/shell/GameSystemsFixture.h"
#include "tools/writers/SampleInstall.h"
#include "tools/writers/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kLineMax = 256;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a text, split at CR, LF or both.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!lines.back().empty()) lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

TEST(SampleFilesReadWhole, NoLineOfAnyTextFileIsLongerThanALineIsRead) {
    writers::TempDir install;
    writers::WriteSampleInstallation(install.Path());
    int textFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(install.Path())) {
        if (!entry.is_regular_file()) continue;
        const std::string bytes = ReadBytes(entry.path());
        // A file with a zero byte is binary (models, pictures, plans, sounds).
        if (bytes.find('\0') != std::string::npos) continue;
        ++textFiles;
        const std::vector<std::string> lines = Lines(bytes);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), kLineMax)
                << fs::relative(entry.path(), install.Path()).string() << " line " << i + 1 << ": "
                << lines[i].substr(0, 60) << "...";
        }
    }
    EXPECT_GE(textFiles, 10);
}

class SampleRatings : public shelltest::GameSystemsTest {
protected:
    shelltest::GameSystemsFolder folder;
};

// Each "key = value" of a SetRatings line, compared with the value the team's
// definition holds for its set.
TEST_F(SampleRatings, EveryRatingTheTeamFilesWriteIsRead) {
    ASSERT_TRUE(StartGameSystems());
    Sceneman* scene = TheSceneman();
    ASSERT_NE(scene, nullptr);
    int checked = 0;
    for (const TeamRecord* team : {scene->GetHomeTeam(), scene->GetAwayTeam()}) {
        ASSERT_NE(team, nullptr);
        const fs::path file = folder.tmp.Path() / "Data" / team->fileName;
        const std::string text = ReadBytes(file);
        ASSERT_FALSE(text.empty()) << file;
        int block = -1;
        for (const std::string& line : Lines(text)) {
            std::istringstream words(line);
            std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
            if (w.empty()) continue;
            if (w[0] == "DefineObject") ++block;
            if (w[0].rfind("SetRatings", 0) != 0 || block < 0 || block >= kTeamBlocks) continue;
            const int set = w[0].size() > 10 ? w[0][10] - '1' : 0;
            ASSERT_TRUE(set >= 0 && set < 3) << line;
            const ObjectDef* def = team->definitions[block].get();
            ASSERT_TRUE(def && def->ratingSets[size_t(set)]) << team->fileName << " block " << block;
            const std::vector<float>& values = *def->ratingSets[size_t(set)];
            for (size_t i = 1; i + 2 < w.size(); ++i) {
                if (w[i + 1] != "=") continue;
                int index = -1;
                for (int k = 0; k < kPlayerRatingCount; ++k)
                    if (EqualsNoCase(g_PlayerRatingKeys[k], w[i].c_str())) index = k;
                ASSERT_GE(index, 0) << w[i];
                EXPECT_EQ(values[size_t(index)], std::stof(w[i + 2]))
                    << team->fileName << " block " << block << " set " << set + 1 << ": " << w[i];
                ++checked;
            }
        }
    }
    // Two teams of four skaters, three sets each, thirteen ratings a set.
    EXPECT_EQ(checked, 2 * 4 * 3 * 13);
}

}  // namespace
