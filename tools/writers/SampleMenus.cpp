#include "tools/writers/SampleMenus.h"

#include <cstdio>
#include <string>

#include "tools/writers/SampleFrontEnd.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

std::string Numbered(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Idle, hover and held art of a button: the same label, brighter as it is
// pressed.
void ButtonArt(const fs::path& art, const std::string& name, int w, int h, const char* hover,
               const char* held) {
    WriteLabelledPicture(art, name, w, h, 0x304060, name);
    WriteLabelledPicture(art, name + hover, w, h, 0x4070A0, name);
    WriteLabelledPicture(art, name + held, w, h, 0xA07030, name);
}

// A flipbook's pictures from dark to bright.
void Steps(const fs::path& art, const char* format, int count, int w, int h, uint32_t base) {
    for (int i = 1; i <= count; ++i) {
        const std::string name = Numbered(format, i);
        WriteLabelledPicture(art, name, w, h, base + 0x101010 * uint32_t(i % 6), name);
    }
}

void Lobby(const fs::path& art) {
    WriteMenuScreen(art, "Lobby", 0x1C3A3A, "LOBBY");
    Steps(art, "Dadoor%d", 5, 100, 140, 0x203060);
    Steps(art, "Pldoor%d", 5, 80, 100, 0x205020);
    Steps(art, "Opdoor%d", 5, 100, 140, 0x602030);
    Steps(art, "ltlite%d", 5, 20, 20, 0x606000);
    Steps(art, "rtlite%d", 5, 20, 20, 0x606000);
    WriteLabelledPicture(art, "Plsign", 140, 40, 0x208040, "PLAY");
}

void Lounge(const fs::path& art) {
    WriteMenuScreen(art, "Lounge", 0x3A2A1C, "LOUNGE");
    Steps(art, "Ardoor%d", 4, 120, 160, 0x402020);
    Steps(art, "gs%02d", 10, 180, 26, 0x204040);
    for (const char* name : {"Singl", "Multi", "Loadgm", "tolobb", "Exhib", "Tourn", "Prvius"})
        ButtonArt(art, name, 140, 24, "r", "d");
    WriteMenuScreen(art, "gintro", 0x2A1C3A, "TOURNAMENT");
}

void DromeExterior(const fs::path& art) {
    WriteMenuScreen(art, "Dromext", 0x1C2A1C, "DROME");
    WriteMenuScreen(art, "Homeext", 0x1C3A20, "HOME DROME");
    WriteMenuScreen(art, "Awayext", 0x3A1C20, "AWAY DROME");
    WriteLabelledPicture(art, "Homelogo", 120, 90, 0x3060A0, "HOME");
    WriteLabelledPicture(art, "Awaylogo", 120, 90, 0xA04030, "AWAY");
    for (const char* name : {"vschi", "vshou", "vsjam", "vsveg", "vslnd", "vslos", "vsmos", "vsmun", "vsnem",
                             "vsnew", "vssea", "vstok", "vstor", "vswar"})
        WriteLabelledPicture(art, name, 120, 60, 0x5A5A5A, name);
    WriteLabelledPicture(art, "kioswht", 160, 100, 0x808080, "KIOSK");
    WriteLabelledPicture(art, "kiosblu", 160, 100, 0x3050A0, "KIOSK");
    WriteLabelledPicture(art, "kiosgrn", 160, 100, 0x30A050, "KIOSK");
    for (int i = 1; i <= 11; ++i)
        WriteLabelledPicture(art, Numbered("match%02d", i), 100, 40, 0x604020, "MATCH");
    WriteLabelledPicture(art, "matchFN", 100, 40, 0x604020, "FINAL");
    WriteLabelledPicture(art, "matchSP", 100, 40, 0x604020, "SPECIAL");
}

void PauseButtons(const fs::path& art) {
    for (const char* name : {"Essave", "Esops", "Esexit", "Esretur", "Esquit"})
        ButtonArt(art, name, 200, 40, "r", "d");
}

void Jumbotron(const fs::path& root, const fs::path& art) {
    WriteMenuScreen(art, "Jumbo", 0x101828, "JUMBOTRON");
    WriteLabelledPicture(art, "Perlite", 40, 40, 0xE0E040, "P");
    ButtonArt(art, "jumdata", 120, 40, "r", "d");
    const char* ads[] = {"Adrok", "Adskate", "Addrome"};
    std::string list = "# Advertisements on the jumbotron, one picture a line\r\n";
    for (const char* ad : ads) {
        WriteLabelledPicture(art, ad, 200, 80, 0x7040A0, ad);
        list += std::string(ad) + "\r\n";
    }
    WriteFileBytes(root / "Data" / "jumbo.txt", list.data(), list.size());
}

void Ceremony(const fs::path& art) {
    WriteMenuScreen(art, "finext", 0x3A3A1C, "CHAMPIONS");
    for (int i = 1; i <= 60; ++i) {
        const std::string name = Numbered("finan%02d", i);
        WriteLabelledPicture(art, name, 96, 96, 0x402000 + 0x030300 * uint32_t(i % 20), Numbered("%d", i));
    }
    WriteMenuScreen(art, "endtrain", 0x203020, "TRAINING DONE");
    WriteMenuScreen(art, "endpro", 0x202030, "PRO DONE");
    WriteMenuScreen(art, "endstar", 0x302020, "STAR DONE");
    for (int i = 1; i <= 5; ++i)
        WriteMenuScreen(art, Numbered("credit%d", i), 0x181818 + 0x080808 * uint32_t(i),
                        Numbered("CREDITS %d", i));
}

void KeyOptions(const fs::path& art) {
    WriteMenuScreen(art, "KEYOPS", 0x1C1C3A, "KEYS");
    for (const char* name : {"OPFRWD", "OPSTOP", "ROTALT", "ROTART", "OPJUMP", "ATTACK", "BURST", "OPPASS",
                             "OPPSHOT", "OPQSHOT", "OPOKAY", "OPCANC"})
        ButtonArt(art, name, 100, 30, "R", "D");
    for (char c = 'a'; c <= 'z'; ++c)
        WriteLabelledPicture(art, std::string("key") + c, 60, 30, 0x505050, std::string(1, c));
    for (const char* name :
         {"keyarlt", "keyarrt", "keyarup", "keyardn", "keypgup", "keypgdn", "keyspac", "keyshif",
          "keytab",  "keyentr", "keyhome", "keyend",  "keyback", "keyctrl", "keyins",  "keydel",
          "keyastr", "keyfrsl", "keybasl", "keycoma", "keysemi", "keyperi", "keylbrk", "keyrbrk"})
        WriteLabelledPicture(art, name, 60, 30, 0x505050, name + 3);
    WriteLabelledPicture(art, "key-", 60, 30, 0x802020, "");
}

void MultiOptions(const fs::path& art) {
    ButtonArt(art, "Okay", 100, 29, "r", "d");
    ButtonArt(art, "Cancl", 100, 29, "r", "d");
    WriteLabelledPicture(art, "opbar0", 400, 30, 0x202020, "");
}

}  // namespace

void WriteSampleMenus(const fs::path& root) {
    const fs::path art = root / "Data" / "assets8";
    fs::create_directories(art);
    Lobby(art);
    Lounge(art);
    DromeExterior(art);
    PauseButtons(art);
    Jumbotron(root, art);
    Ceremony(art);
    KeyOptions(art);
    MultiOptions(art);
}

}  // namespace writers
