#pragma once
// The names of the front end's per-team pictures and of its arena-object
// pages. The front end knows 14 teams, the first entries of the team catalog;
// the sample installation draws the same names.
#include <cctype>
#include <cstdio>
#include <string>

constexpr int kFrontEndTeams = 14;

struct FrontEndTeamNames {
    const char* stem;  // three lower-case letters
    const char* playerCards[3];
    const char* profiles[2];
};
inline constexpr FrontEndTeamNames kFrontEndTeamNames[kFrontEndTeams] = {
    {"chi", {"pcchipe", "pcchicb", "pcchihv"}, {"chi_cb", "chi_cc"}},
    {"hou", {"pchoujw", "pchoukr", "pchoumg"}, {"hou_ab", "hou_kr"}},
    {"jam", {"pcjamjx", "pcjamnb", "pcjamhs"}, {"jam_es", "jam_nb"}},
    {"veg", {"pcvegjf", "pcvegvo", "pcvegbr"}, {"veg_rw", "veg_vo"}},
    {"lnd", {"pclndnm", "pclndmp", "pclnddm"}, {"lnd_ls", "lnd_mp"}},
    {"los", {"pclosjv", "pclosam", "pclosde"}, {"los_am", "los_cs"}},
    {"mos", {"pcmosik", "pcmosas", "pcmosfm"}, {"mos_ab", "mos_as"}},
    {"mun", {"pcmunzm", "pcmunkw", "pcmunhb"}, {"mun_dj", "mun_kw"}},
    {"nem", {"pcnems", "pcnemd", "pcnemg"}, {"nem_06", "nem_08"}},
    {"new", {"pcnewbj", "pcnewjr", "pcnewtg"}, {"new_jn", "new_jr"}},
    {"sea", {"pcseasv", "pcseatk", "pcseatm"}, {"sea_rk", "sea_tk"}},
    {"tok", {"pctokht", "pctokhs", "pctokor"}, {"tok_hs", "tok_kn"}},
    {"tor", {"pctorsk", "pctorjh", "pctorrz"}, {"tor_jh", "tor_sl"}},
    {"war", {"pcwarvw", "pcwarws", "pcwarjm"}, {"war_aw", "war_ws"}},
};

enum class TeamArt {
    Card,             // S + "plcd" (S: the stem with a capital)
    Substitute,       // s + "sub1", "sub2" (k 1, 2)
    ArenaData,        // "Drml" + X (X: the stem for team 0, else S)
    ArenaSetup,       // "Drmp" + X
    BannerB,          // "crgb" + s
    BannerA,          // "crga" + s
    Ladder,           // "tor" + s + k (k 1 to 3); team 2's second is "torsta2"
    Slide,            // S + "pl01" to "pl10" (k 1 to 10)
    SlideBackground,  // s + "plsl"
    TeamText,         // "Tstx" + s
    TeamPicture,      // s + "play"
    PlayerCard,       // the k-th player card (k 1 to 3)
    Profile,          // the k-th profile picture (k 1, 2)
};

// A team's picture of a family; empty for a team outside the 14 or a k
// outside the family.
inline std::string FrontEndTeamArt(TeamArt family, int team, int k = 1) {
    if (team < 0 || team >= kFrontEndTeams) return {};
    const FrontEndTeamNames& t = kFrontEndTeamNames[team];
    const std::string s = t.stem;
    std::string S = s;
    S[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(S[0])));
    const std::string X = team == 0 ? s : S;
    switch (family) {
        case TeamArt::Card:
            return S + "plcd";
        case TeamArt::Substitute:
            return k == 1 || k == 2 ? s + "sub" + std::to_string(k) : std::string();
        case TeamArt::ArenaData:
            return "Drml" + X;
        case TeamArt::ArenaSetup:
            return "Drmp" + X;
        case TeamArt::BannerB:
            return "crgb" + s;
        case TeamArt::BannerA:
            return "crga" + s;
        case TeamArt::Ladder:
            if (k < 1 || k > 3) return {};
            return team == 2 && k == 2 ? std::string("torsta2") : "tor" + s + std::to_string(k);
        case TeamArt::Slide: {
            if (k < 1 || k > 10) return {};
            char n[8];
            std::snprintf(n, sizeof n, "pl%02d", k);
            return S + n;
        }
        case TeamArt::SlideBackground:
            return s + "plsl";
        case TeamArt::TeamText:
            return "Tstx" + s;
        case TeamArt::TeamPicture:
            return s + "play";
        case TeamArt::PlayerCard:
            return k >= 1 && k <= 3 ? t.playerCards[k - 1] : std::string();
        case TeamArt::Profile:
            return k >= 1 && k <= 2 ? t.profiles[k - 1] : std::string();
    }
    return {};
}

// The arena objects of the team-data screens: a description, a title and an
// animation of fifteen frames (the base name with 01 to 15).
struct ArenaObjectArt {
    const char* description;
    const char* title;
    const char* animation;
};
constexpr int kArenaObjectPages = 14;
constexpr int kArenaObjectFrames = 15;
inline constexpr ArenaObjectArt kArenaObjectArt[kArenaObjectPages] = {
    {"objdsta", "Objstar", "strgn"}, {"objdrok", "Objrok", "rok"},    {"objdhur", "Objhurd", "hurdl"},
    {"objdram", "Objramp", "ramp"},  {"objdtur", "Objturn", "turns"}, {"objdarm", "Objarm", "armor"},
    {"objdmin", "Objmine", "mine"},  {"objdswr", "Objswar", "swarf"}, {"objdgre", "Objgrnd", "grnrd"},
    {"objdred", "Objrrnd", "redrd"}, {"objdkbr", "Objkbr", "kilrk"},  {"objdkil", "Objkbc", "kilba"},
    {"objdmul", "Objmult", "multi"}, {"objdlas", "Objlas", "lzhur"},
};
