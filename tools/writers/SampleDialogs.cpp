#include "tools/writers/SampleDialogs.h"

#include "tools/writers/PeWriter.h"
#include "tools/writers/ResourceWriters.h"

namespace writers {

namespace {

constexpr uint32_t kChild = 0x50000000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kGroup = 0x00020000;

// A visible child control.
DialogItemSpec Control(uint32_t style, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t id, uint16_t cls,
                       std::u16string title) {
    return DialogItem(kChild | style, x, y, w, h, id, cls, std::move(title));
}

// A bold ring on a dark blue ground, 32 by 32, with its corners cut away.
DibIconSpec SampleIcon() {
    DibIconSpec icon;
    icon.width = icon.height = 32;
    icon.bitCount = 32;
    icon.rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int dx = 2 * x - 31, dy = 2 * y - 31;
            const int d2 = dx * dx + dy * dy;
            uint8_t* p = &icon.rgba[(y * 32 + x) * 4];
            const bool ring = d2 > 17 * 17 && d2 < 25 * 25;
            p[0] = ring ? 240 : 20;
            p[1] = ring ? 180 : 40;
            p[2] = ring ? 40 : 120;
            p[3] = d2 < 31 * 31 ? 255 : 0;
        }
    }
    return icon;
}

}  // namespace

void AddSampleDialogResources(PeWriter& pe) {
    DialogSpec about;
    about.caption = u"About Torvane";
    about.font = true;
    about.width = 180;
    about.height = 70;
    about.items = {
        Control(0x3, 10, 10, 21, 20, 1100, 0x82, u"APPICON"),
        Control(0, 40, 10, 130, 10, 1101, 0x82, u"Torvane Yrra sample installation"),
        Control(0, 40, 24, 130, 20, 1102, 0x82, u"Made for tests && demonstrations."),
        Control(kTabStop | 1, 65, 50, 50, 14, 1, 0x80, u"&OK"),
    };
    pe.Add(5, 314, DialogTemplateBytes(about));

    DialogSpec physics;  // no caption: its name comes from the program
    physics.font = true;
    physics.width = 200;
    physics.height = 120;
    physics.items = {
        Control(0x7, 5, 5, 90, 60, 1000, 0x80, u"Surface"),
        Control(kGroup | kTabStop | 9, 12, 18, 70, 10, 1001, 0x80, u"&Ice"),
        Control(9, 12, 32, 70, 10, 1002, 0x80, u"&Rubber"),
        Control(9, 12, 46, 70, 10, 1003, 0x80, u"&Steel"),
        Control(0, 105, 8, 40, 10, 1010, 0x82, u"Gravity:"),
        Control(0x80 | kTabStop, 150, 6, 40, 12, 1011, 0x81, u""),
        Control(0x3 | kTabStop, 105, 26, 85, 60, 1008, 0x85, u""),
        Control(kTabStop | 3, 5, 72, 90, 10, 1012, 0x80, u"Show &contacts"),
        Control(kTabStop | 1, 90, 100, 50, 14, 1, 0x80, u"OK"),
        Control(kTabStop, 145, 100, 50, 14, 2, 0x80, u"Cancel"),
    };
    pe.Add(5, 318, DialogTemplateBytes(physics));
    pe.Add(240, 318, DlgInitBytes({{1008, 0x143, "Low"}, {1008, 0x143, "Normal"}, {1008, 0x143, "High"}}));

    MenuItemSpec open, quit, about_item, file, help;
    open.text = u"&Physics...";
    open.commandId = 40001;
    quit.text = u"E&xit";
    quit.commandId = 40002;
    file.text = u"&Game";
    file.popup = true;
    file.children = {open, quit};
    about_item.text = u"&About Torvane...";
    about_item.commandId = 40003;
    help.text = u"&Help";
    help.popup = true;
    help.children = {about_item};
    pe.Add(4, 101, MenuTemplateBytes({file, help}));

    pe.AddNamed(14, u"APPICON", IconGroupBytes({{32, 32, 32, 1}}));
    pe.Add(3, 1, DibIconBytes(SampleIcon()));
    pe.Add(16, 1, VersionInfoBytes({{u"ProductName", u"Torvane"}, {u"FileVersion", u"1.0"}}));
}

}  // namespace writers
