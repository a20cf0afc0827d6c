/*
 * Draws placeholder menu art, one function for each screen or group of screens, and saves it in
 * the menu-art folder. Doors, lamps and the play sign come from small builders that return a
 * picture: the backgrounds blit the resting state, and the same builders then save the lit or
 * opening frames as files of their own. Size, label and colour therefore have to agree between the
 * two uses, or a widget would jump or change when its frame is shown. Plain buttons and pictures
 * go straight to the labelled-picture writer.
 */
#include "tools/writers/SampleMenus.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/writers/SampleFrontEnd.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

// The format must take exactly one int. A result longer than 31 characters is cut off.
std::string Numbered(const char* format, int n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Idle, hover and held art of a button: the same label, brighter as it is
// pressed.
void ButtonArt(const fs::path& art, const std::string& name, int w, int h, const char* hover,
               const char* held, const std::string& label) {
    // The suffixes are added to the file name only, so "Singl" with "r" and "d" gives Singl,
    // Singlr and Singld, all with one label.
    WriteLabelledPicture(art, name, w, h, 0x304060, label);
    WriteLabelledPicture(art, name + hover, w, h, 0x4070A0, label);
    WriteLabelledPicture(art, name + held, w, h, 0xA07030, label);
}
void ButtonArt(const fs::path& art, const std::string& name, int w, int h, const char* hover,
               const char* held) {
    ButtonArt(art, name, w, h, hover, held, name);
}

// A door of its label, opened by step of steps: closed and plain at step 0,
// then lit at its frame and swinging open onto a bright room.
MenuArt Door(int w, int h, const std::string& label, uint32_t colour, int step, int steps) {
    // The canvas starts as the bright room, and the leaf is painted over what is still closed.
    MenuArt door(w, h, 0xFFF0B0);
    // Dividing by steps + 1 keeps a strip of the leaf in view at the last step: a door 100 wide
    // with 5 steps opens by 15 at step 1 and by 78 of 94 at step 5. The left edge stays put, as on
    // a hinge.
    const int open = (w - 6) * step / (steps + 1);
    door.Fill(3, 3, w - 6 - open, h - 3, colour);
    door.Fill(w - 14 - open, h / 2, 5, 8, 0xD0C080);  // the handle
    // A letter takes 4 columns, the last without its gap. At double size "PLAY" needs 30 pixels
    // and fits the 36 a 44-wide door allows; five letters would need 38 and drop to scale 1.
    const int scale = (int(label.size()) * 4 - 1) * 2 <= w - 8 ? 2 : 1;
    door.CentredText(label, w / 2, 12, scale, 0xFFFFFF);
    // Drawn last, since the leaf's fill runs down to the bottom edge and the frame has to cover
    // it.
    door.Outline(0, 0, w, h, 3, step == 0 ? 0x101010 : 0xFFE040);
    return door;
}

// Frames count from 1: the closed door, step 0, is already part of the screen's background.
void DoorSteps(const fs::path& art, const char* format, int count, int w, int h, const std::string& label,
               uint32_t colour) {
    for (int i = 1; i <= count; ++i) Door(w, h, label, colour, i, count).Save(art, Numbered(format, i));
}

MenuArt Lamp(bool lit, int brightness) {
    MenuArt lamp(20, 20, 0x1C3A3A);
    // Brightness 1 gives 147 and 5 gives 255; the cap keeps anything higher from spilling into the
    // next channel. An unlit lamp ignores it.
    const uint32_t level = uint32_t(std::min(255, 120 + 27 * brightness));
    const uint32_t glow = lit ? level << 16 | level << 8 : 0x505050;
    // A disc of radius 8 about the middle of the 20 x 20 square. The corners keep the lobby's wall
    // colour, so the square does not show.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if ((x - 9.5) * (x - 9.5) + (y - 9.5) * (y - 9.5) < 64) lamp.Put(x, y, glow);
    return lamp;
}

// Both states share one geometry and differ only in colour, so the lit sign covers the resting one
// exactly.
MenuArt Sign(bool lit) {
    MenuArt sign(140, 40, lit ? 0x30C050 : 0x204030);
    sign.Outline(0, 0, 140, 40, 2, lit ? 0xFFFFFF : 0x608060);
    sign.CentredText("PLAY", 70, 8, 6, lit ? 0xFFFFFF : 0x80A080);
    return sign;
}

// The lobby draws each door, the play sign and its lamps in their resting
// state, so that the screen shows where to click; the widgets' frames light
// and open them under the pointer. The play door sits at (310, 275) between
// its lamps (254 and 358, 302), under the sign (251, 170).
void Lobby(const fs::path& art) {
    MenuArt lobby(640, 480, 0x1C3A3A);
    lobby.Fill(0, 360, 640, 120, 0x283028);
    lobby.Text("LOBBY", 40, 30, 8, 0xFFE060);
    // At step 0 the door does not open, whatever the step count. These three doors repeat the
    // sizes, labels and colours of the DoorSteps calls below; change them together.
    lobby.Blit(Door(100, 140, "OPTIONS", 0x603040, 0, 5), 0, 209);
    lobby.Blit(Door(100, 140, "MATCH INFO", 0x304070, 0, 5), 483, 209);
    lobby.Blit(Door(44, 100, "PLAY", 0x306030, 0, 5), 310, 275);
    lobby.Blit(Sign(false), 251, 170);
    lobby.Blit(Lamp(false, 0), 254, 302);
    lobby.Blit(Lamp(false, 0), 358, 302);
    lobby.CentredText("CLICK A DOOR", 320, 420, 3, 0xC0C0C0);
    lobby.Save(art, "Lobby");
    DoorSteps(art, "Dadoor%d", 5, 100, 140, "MATCH INFO", 0x304070);
    DoorSteps(art, "Pldoor%d", 5, 44, 100, "PLAY", 0x306030);
    DoorSteps(art, "Opdoor%d", 5, 100, 140, "OPTIONS", 0x603040);
    for (int i = 1; i <= 5; ++i) {
        Lamp(true, i).Save(art, Numbered("ltlite%d", i));
        Lamp(true, i).Save(art, Numbered("rtlite%d", i));
    }
    Sign(true).Save(art, "Plsign");
}

// The lounge draws its arena door closed; the menu's buttons come with the
// menu sign.
void Lounge(const fs::path& art) {
    MenuArt lounge(640, 480, 0x3A2A1C);
    lounge.Fill(0, 380, 640, 100, 0x2A2018);
    lounge.Text("LOUNGE", 40, 30, 8, 0xFFE060);
    lounge.Blit(Door(120, 160, "ARENA", 0x502828, 0, 4), 370, 214);
    lounge.CentredText("CHOOSE A MATCH", 166, 150, 2, 0xC0C0C0);
    lounge.CentredText("THEN THE ARENA DOOR", 430, 190, 2, 0xC0C0C0);
    lounge.Save(art, "Lounge");
    DoorSteps(art, "Ardoor%d", 4, 120, 160, "ARENA", 0x502828);
    for (int i = 1; i <= 10; ++i) {
        MenuArt sign(180, 26, 0x204040);
        sign.Outline(0, 0, 180, 26, 2, 0x60A0A0);
        // Spells the word out over the ten frames: one letter up to frame 3, two from 4, three
        // from 7 and all four at 10.
        sign.Text(std::string("MENU").substr(0, size_t(1 + i * 3 / 10)), 8, 5, 3, 0xFFFFFF);
        sign.Save(art, Numbered("gs%02d", i));
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"Singl", "SINGLE PLAYER"}, {"Multi", "NETWORK"},    {"Loadgm", "LOAD GAME"},
        {"tolobb", "TO THE LOBBY"}, {"Exhib", "EXHIBITION"}, {"Tourn", "TOURNAMENT"},
        {"Prvius", "BACK"}};
    for (const auto& [name, label] : buttons) ButtonArt(art, name, 140, 24, "r", "d", label);
    WriteMenuScreen(art, "gintro", 0x2A1C3A, "TOURNAMENT");
}

// A drome's exterior: the building and its open gate on the right, where a
// click (or Enter) starts the match; the left column holds the teams'
// pictures and the kiosk.
void Exterior(const fs::path& art, const std::string& name, uint32_t sky, const std::string& title) {
    MenuArt ext(640, 480, sky);
    ext.Fill(0, 400, 640, 80, 0x303030);
    // The upper half of an ellipse centred at (420, 400), 200 to either side and 270 high,
    // standing on the ground strip. Rows above y = 197.5, where dy is below -0.75, get the lighter
    // roof colour.
    for (int y = 120; y < 400; ++y)
        for (int x = 200; x < 640; ++x) {
            const double dx = (x - 420) / 200.0, dy = (y - 400) / 270.0;
            if (dx * dx + dy * dy < 1.0) ext.Put(x, y, dy < -0.75 ? 0xA0A8B8 : 0x707888);
        }
    // The gate is painted after the building so that it lies on top, and its 110 rows end at the
    // ground line, y = 400.
    ext.Fill(370, 290, 100, 110, 0xFFE080);
    ext.Outline(370, 290, 100, 110, 4, 0x202020);
    ext.CentredText("ENTER", 420, 330, 4, 0x202020);
    ext.Text(title, 200, 30, 6, 0xFFE060);
    ext.CentredText("CLICK THE DROME OR PRESS ENTER TO PLAY", 420, 430, 2, 0xFFFFFF);
    ext.Save(art, name);
}

void DromeExterior(const fs::path& art) {
    Exterior(art, "Dromext", 0x1C2A3C, "DROME");
    Exterior(art, "Homeext", 0x1C3A50, "HOME DROME");
    Exterior(art, "Awayext", 0x3A1C30, "AWAY DROME");
    WriteLabelledPicture(art, "Homelogo", 120, 90, 0x3060A0, "HOME");
    WriteLabelledPicture(art, "Awaylogo", 120, 90, 0xA04030, "AWAY");
    for (const char* name : {"vschi", "vshou", "vsjam", "vsveg", "vslnd", "vslos", "vsmos", "vsmun", "vsnem",
                             "vsnew", "vssea", "vstok", "vstor", "vswar"})
        WriteLabelledPicture(art, name, 120, 60, 0x5A5A5A, name);
    WriteLabelledPicture(art, "kioswht", 160, 100, 0x808080, "KIOSK");
    WriteLabelledPicture(art, "kiosblu", 160, 100, 0x3050A0, "KIOSK");
    WriteLabelledPicture(art, "kiosgrn", 160, 100, 0x30A050, "KIOSK");
    // The eleven pictures differ only in their file names.
    for (int i = 1; i <= 11; ++i)
        WriteLabelledPicture(art, Numbered("match%02d", i), 100, 40, 0x604020, "MATCH");
    WriteLabelledPicture(art, "matchFN", 100, 40, 0x604020, "FINAL");
    WriteLabelledPicture(art, "matchSP", 100, 40, 0x604020, "SPECIAL");
}

void PauseButtons(const fs::path& art) {
    for (const char* name : {"Essave", "Esops", "Esexit", "Esretur", "Esquit"})
        ButtonArt(art, name, 200, 40, "r", "d");
}

// Takes root as well as the art folder, because the list goes into the data folder itself.
void Jumbotron(const fs::path& root, const fs::path& art) {
    WriteMenuScreen(art, "Jumbo", 0x101828, "JUMBOTRON");
    WriteLabelledPicture(art, "Perlite", 40, 40, 0xE0E040, "P");
    ButtonArt(art, "jumdata", 120, 40, "r", "d");
    const char* ads[] = {"Adrok", "Adskate", "Addrome"};
    std::string list = "# Advertisements on the jumbotron, one picture a line\r\n";
    // One loop writes both picture and list line, so the list names no advertisement without a
    // picture.
    for (const char* ad : ads) {
        WriteLabelledPicture(art, ad, 200, 80, 0x7040A0, ad);
        list += std::string(ad) + "\r\n";
    }
    WriteFileBytes(root / "Data" / "jumbo.txt", list.data(), list.size());
}

void Ceremony(const fs::path& art) {
    WriteMenuScreen(art, "finext", 0x3A3A1C, "CHAMPIONS");
    // The background brightens over 20 frames and then starts again: frame 19 has 0x795900, frame
    // 20 is back at 0x402000. No channel overflows into its neighbour.
    for (int i = 1; i <= 60; ++i) {
        const std::string name = Numbered("finan%02d", i);
        WriteLabelledPicture(art, name, 96, 96, 0x402000 + 0x030300 * uint32_t(i % 20), Numbered("%d", i));
    }
    WriteMenuScreen(art, "endtrain", 0x203020, "TRAINING DONE");
    WriteMenuScreen(art, "endpro", 0x202030, "PRO DONE");
    WriteMenuScreen(art, "endstar", 0x302020, "STAR DONE");
    // The greys run from 0x202020 for the first picture to 0x404040 for the fifth.
    for (int i = 1; i <= 5; ++i)
        WriteMenuScreen(art, Numbered("credit%d", i), 0x181818 + 0x080808 * uint32_t(i),
                        Numbered("CREDITS %d", i));
}

void KeyOptions(const fs::path& art) {
    WriteMenuScreen(art, "KEYOPS", 0x1C1C3A, "KEYS");
    // The suffixes are capitals here, unlike the other screens' buttons: OPJUMP, OPJUMPR, OPJUMPD.
    for (const char* name : {"OPFRWD", "OPSTOP", "ROTALT", "ROTART", "OPJUMP", "ATTACK", "BURST", "OPPASS",
                             "OPPSHOT", "OPQSHOT", "OPOKAY", "OPCANC"})
        ButtonArt(art, name, 100, 30, "R", "D");
    for (char c = 'a'; c <= 'z'; ++c)
        WriteLabelledPicture(art, std::string("key") + c, 60, 30, 0x505050, std::string(1, c));
    // The label is the name without its first three characters, "keyspac" showing "spac", so every
    // name in this list has to start with "key".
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
    // Makes the data folder too, which Jumbotron writes into, and does nothing when both exist, so
    // a repeated run is fine. None of the calls below reads what another wrote, so their order is
    // free.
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
