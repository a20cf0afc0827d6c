/*
 * Fills Data/assets8 under the given root with generated pictures that can be told apart by size,
 * colour and label. The entry function counts the teams in "teams.cat", draws one set of pictures
 * for each team and then the set that the screens share. One Art object carries the target folder
 * through both steps. The catalog has to be in the Data folder before this runs, because without
 * it the count is 0 and only the shared pictures are written.
 */
#include "tools/writers/SampleTeamCards.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/TeamArtNames.h"
#include "tools/writers/SampleFrontEnd.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

// The number of team files "teams.cat" lists (comment lines start with '#').
int CatalogTeams(const fs::path& dataDir) {
    // The error_code form of exists keeps a failed look-up from throwing; it then counts as no
    // catalog.
    std::error_code error;
    if (!fs::exists(dataDir / "teams.cat", error)) return 0;
    const std::vector<uint8_t> bytes = ReadFileBytes(dataDir / "teams.cat");
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    int count = 0;
    // The bytes are read unchanged, so a CR LF file leaves '\r' at the end of each line. Stripping
    // it, and trailing spaces, makes a blank line really empty; otherwise it would count as a
    // team.
    for (std::string line; std::getline(text, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // Only a '#' in the first column marks a comment. For example, the lines "a.tm", "#b.tm"
        // and "" give 1, while " #b.tm" with a leading space is counted.
        if (!line.empty() && line[0] != '#') ++count;
    }
    return count;
}

// Binds the picture writers to one folder, so that callers give only a name, a size and a colour
// (0xRRGGBB-style, one byte per channel).
class Art {
public:
    explicit Art(fs::path folder) : m_folder(std::move(folder)) {}
    void Picture(const std::string& name, int w, int h, uint32_t colour) {
        // The name is passed twice, as the picture's name and as the label drawn on it.
        WriteLabelledPicture(m_folder, name, w, h, colour, name);
    }
    void Text(const std::string& name, int w, int h, uint32_t colour, const std::vector<PictureText>& texts) {
        WriteTextPicture(m_folder, name, w, h, colour, texts);
    }
    // Idle, pointer-over (lighter) and held (darker) pictures of a button.
    void Button(const std::string& base, int w, int h, uint32_t colour) {
        Picture(base, w, h, colour);
        // The suffixes "r" and "d" are added to the base, so "save" gives "save", "saver" and
        // "saved". Adding 0x30 per channel needs each channel of the colour to be at most 0xCF, or
        // it carries into the next one.
        Picture(base + "r", w, h, colour + 0x303030);
        // The division comes before the mask. Halving the whole number moves the lowest bit of one
        // channel into the top bit of the next, and 0x7F7F7F clears it: 0x000100 / 2 is 0x000080,
        // which the mask turns into 0.
        Picture(base + "d", w, h, colour / 2 & 0x7F7F7F);
    }

private:
    fs::path m_folder;
};

// Draws one team's set, with FrontEndTeamArt giving the names. The offsets added to the base
// colour separate the kinds of picture and, where multiplied by k, the numbered ones of a kind.
void WriteTeamPictures(Art& art, int team) {
    // Teams alternate between two base colours, even numbers taking 0x20508C and odd ones
    // 0x8C3020, so neighbours in the catalog look different.
    const uint32_t colour = team % 2 ? 0x8C3020 : 0x20508C;
    art.Picture(FrontEndTeamArt(TeamArt::Card, team), 120, 90, colour);
    for (int k = 1; k <= 2; ++k) {
        art.Picture(FrontEndTeamArt(TeamArt::Substitute, team, k), 110, 140, colour + 0x101010);
        art.Picture(FrontEndTeamArt(TeamArt::Profile, team, k), 90, 120, colour + 0x202000);
    }
    for (int k = 1; k <= 3; ++k) {
        art.Picture(FrontEndTeamArt(TeamArt::PlayerCard, team, k), 320, 240, colour + 0x000810 * k);
        art.Picture(FrontEndTeamArt(TeamArt::Ladder, team, k), 120, 40, colour + 0x181818 * k);
    }
    art.Picture(FrontEndTeamArt(TeamArt::ArenaData, team), 320, 240, colour + 0x102010);
    art.Picture(FrontEndTeamArt(TeamArt::ArenaSetup, team), 320, 240, colour + 0x201010);
    art.Picture(FrontEndTeamArt(TeamArt::BannerB, team), 200, 28, colour);
    art.Picture(FrontEndTeamArt(TeamArt::BannerA, team), 200, 28, colour);
    // The tenth slide adds 0x505050, which takes the largest base channel from 0x8C to 0xDC. More
    // slides or bigger steps must stay within 0xFF per channel.
    for (int k = 1; k <= 10; ++k)
        art.Picture(FrontEndTeamArt(TeamArt::Slide, team, k), 160, 200, colour + 0x080808 * uint32_t(k));
    art.Picture(FrontEndTeamArt(TeamArt::SlideBackground, team), 200, 40, colour);
    art.Picture(FrontEndTeamArt(TeamArt::TeamText, team), 200, 200, colour + 0x101000);
    art.Picture(FrontEndTeamArt(TeamArt::TeamPicture, team), 60, 60, colour + 0x300000);
}

// Draws the pictures that do not depend on a team, so it runs once, even with an empty catalog.
void WriteScreenPictures(Art& art) {
    const uint32_t grey = 0x505860;
    // The match-info family's buttons and the set-up screens' page buttons.
    for (const char* name : {"info", "award", "done", "savlod"}) art.Button(name, 100, 29, 0x306040);
    for (const char* name : {"roster", "stats", "Arena", "gamob1", "gamob2", "tree", "Homtem", "Vistem"})
        art.Button(name, 80, 49, 0x604030);
    for (const char* name : {"Okay", "Cancl"}) art.Button(name, 100, 29, 0x304060);
    for (const char* name : {"Stleft", "Strite"}) art.Button(name, 27, 31, 0x606020);
    for (const char* name : {"2four1", "2four2", "2four3", "2four4", "2four5"})
        art.Picture(name, 536, 52, grey);

    // Awards: the page, six icons, buttons and titles, and the animations.
    art.Picture("awbkgd", 640, 480, 0x202818);
    // Each row holds the icon, the button's base name, the title and the animation's base name.
    // The last is separate because it can differ from the button's, as "archr" does from "arch".
    const char* awards[6][4] = {
        {"icortw", "rtw", "awtrtw", "rtw"},       {"icoanvl", "anvil", "awtanvl", "anvil"},
        {"icocrus", "crush", "awtcrus", "crush"}, {"icoarch", "arch", "awtarch", "archr"},
        {"icosupr", "super", "awtsupr", "super"}, {"icorazr", "razor", "awtrazr", "razor"}};
    for (const auto& award : awards) {
        art.Picture(award[0], 70, 60, 0x806020);
        art.Button(award[1], 80, 30, 0x705010);
        art.Picture(award[2], 300, 40, 0x604080);
        char frame[32];
        // Frames count from 00 to 30, 31 in all, and the two-digit suffix is part of the name:
        // "rtw00" to "rtw30". Each frame is a little lighter than the one before.
        for (int f = 0; f <= 30; ++f) {
            std::snprintf(frame, sizeof frame, "%s%02d", award[3], f);
            art.Picture(frame, 64, 64, 0x402060 + 0x040404 * uint32_t(f));
        }
    }

    // The set-up screens.
    art.Picture("Hviewp", 640, 480, 0x181C28);
    art.Picture("playbkg", 640, 353, 0x283040);
    for (const char* base : {"startr", "starts"})
        for (int k = 1; k <= 3; ++k) art.Picture(base + std::to_string(k), 95, 30, 0x405070 + 0x101010 * k);

    // The team-data pages and arena objects.
    art.Picture("Pcrost", 320, 240, 0x303850);
    // The statistics page names its rows and columns; the screen writes the
    // numbers into the cells (columns at x 245, 309, 382, 447, 510, rows 21
    // apart from y 94).
    std::vector<PictureText> texts = {{6, 6, 2, "curgame"}};
    const char* columns[5] = {"1", "2", "3", "4", "ALL"};
    const int columnX[5] = {245, 309, 382, 447, 510};
    for (int c = 0; c < 5; ++c) texts.push_back({columnX[c], 76, 2, columns[c]});
    // The two empty labels keep their places in the list, so "INJURIES" stays at index 8 and is
    // drawn at y 97 + 21 * 8 = 265.
    const char* rows[10] = {"POINTS", "POINT TRIES", "POINT PCT", "2 PT GOALS", "4 PT GOALS", "RUN TIME", "",
                            "",       "INJURIES",    "KNOCKOUTS"};
    // The labels use the same step of 21 as the cells, so each stays beside its row of numbers.
    for (int r = 0; r < 10; ++r) texts.push_back({120, 97 + 21 * r, 2, rows[r]});
    art.Text("curgame", 600, 320, 0x283828, texts);
    art.Picture("objdes", 320, 240, 0x382838);
    art.Picture("tournbk", 320, 240, 0x383828);
    for (const ArenaObjectArt& object : kArenaObjectArt) {
        art.Picture(object.description, 200, 100, 0x504030);
        art.Picture(object.title, 200, 30, 0x605040);
        char frame[32];
        // These frames count from 1 up to and including kArenaObjectFrames, unlike the awards'
        // frames, which start at 00.
        for (int f = 1; f <= kArenaObjectFrames; ++f) {
            std::snprintf(frame, sizeof frame, "%s%02d", object.animation, f);
            art.Picture(frame, 48, 48, 0x305030 + 0x060606 * uint32_t(f));
        }
    }

    // The options.
    art.Picture("Optbkgd", 560, 340, 0x202830);
    art.Button("cuskey", 120, 28, 0x406040);
    art.Button("opjoy", 120, 28, 0x406040);
    for (const char* name : {"attack1", "attack2", "teamb1", "teamb2", "perleng3", "perleng5", "perleng7",
                             "brutal1", "brutal2", "diffic1", "diffic2", "diffic3"})
        art.Picture(name, 180, 28, 0x506070);
    // Nine pictures, "opbar0" to "opbar8", one for each level with 0 included.
    for (int level = 0; level <= 8; ++level) art.Picture("opbar" + std::to_string(level), 180, 28, 0x507050);
    for (const char* name : {"oparlt1", "oparlt2", "oparlt3", "oparrt1", "oparrt2", "oparrt3"})
        art.Picture(name, 20, 28, 0x807040);

    // Save and load: the page under the ten slot labels and the slots' pictures.
    art.Picture("savload", 560, 340, 0x182830);
    // Each digit gets a light and a green picture of the same size, so one can replace the other
    // in place.
    for (int digit = 0; digit <= 9; ++digit) {
        art.Picture("savwht" + std::to_string(digit), 427, 22, 0xC0C0C0);
        art.Picture("savgrn" + std::to_string(digit), 427, 22, 0x40A040);
    }
    art.Button("save", 120, 40, 0x306030);
    art.Button("load", 120, 40, 0x303060);
}

}  // namespace

void WriteSampleTeamCards(const fs::path& root) {
    const fs::path folder = root / "Data" / "assets8";
    fs::create_directories(folder);
    Art art(folder);
    const int teams = CatalogTeams(root / "Data");
    // Teams beyond kFrontEndTeams get no pictures, however many the catalog lists.
    for (int team = 0; team < teams && team < kFrontEndTeams; ++team) WriteTeamPictures(art, team);
    WriteScreenPictures(art);
}

}  // namespace writers
