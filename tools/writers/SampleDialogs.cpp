/*
 * Builds the resources a Windows program carries in its executable, namely six dialog templates, a
 * menu, an icon with its group and a version block, and adds them to a PeWriter. Small helpers
 * turn a place, an id and a text into control records. The builder functions gather those records
 * into a DialogSpec, and the entry point at the end turns each spec into bytes and adds it under a
 * resource type and an id or name. The builders share no state. Within a builder the size must be
 * set before the OK and Cancel row is asked for, as that row is placed from it.
 */
#include "tools/writers/SampleDialogs.h"

#include <string>
#include <vector>

#include "tools/writers/PeWriter.h"
#include "tools/writers/ResourceWriters.h"

namespace writers {

namespace {

// WS_CHILD (0x40000000) and WS_VISIBLE (0x10000000) together.
constexpr uint32_t kChild = 0x50000000;
constexpr uint32_t kTabStop = 0x00010000;

// A visible child control.
DialogItemSpec Control(uint32_t style, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t id, uint16_t cls,
                       std::u16string title) {
    return DialogItem(kChild | style, x, y, w, h, id, cls, std::move(title));
}

// A bold ring on a dark blue ground, 32 by 32, with its corners cut away.
DibIconSpec SampleIcon() {
    // Coordinates are doubled so that the centre can lie between pixels 15 and 16: x = 15 gives dx
    // = -1 and x = 16 gives dx = 1. Radii are therefore in half pixels, and the ring runs from 8.5
    // to 12.5 pixels. A pixel at 15.5 pixels or more from the centre gets alpha 0; the corner has
    // d2 = 1922 against a limit of 961.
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

// The predefined class atoms of dialog templates. The low style bits mean something different for
// each class: 3 is an automatic check box on a button, a drop-down list on a combo box and an icon
// on a static control, so a style must stay with its own class.
constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kCombo = 0x85;
constexpr uint32_t kCheckBox = 3, kDropDownList = 3 | 0x00200000, kEditBox = 0x80 | 0x00800000;

DialogItemSpec Label(int16_t x, int16_t y, int16_t w, std::u16string text) {
    // A label takes the id 0xFFFF, the usual one for controls the program never looks up, and no
    // tab stop, so the keyboard passes over it.
    return Control(0, x, y, w, 10, 0xFFFF, kStatic, std::move(text));
}
DialogItemSpec Edit(int16_t x, int16_t y, int16_t w, uint16_t id) {
    return Control(kEditBox | kTabStop, x, y, w, 12, id, kEdit, u"");
}
DialogItemSpec Combo(int16_t x, int16_t y, int16_t w, uint16_t id) {
    // The height of 80 covers the dropped list as well as the closed box; a height of one line
    // would leave no room for the list.
    return Control(kDropDownList | kTabStop, x, y, w, 80, id, kCombo, u"");
}
DialogItemSpec Check(int16_t x, int16_t y, int16_t w, uint16_t id, std::u16string text) {
    return Control(kCheckBox | kTabStop, x, y, w, 10, id, kButton, std::move(text));
}
DialogItemSpec Button(int16_t x, int16_t y, uint16_t id, std::u16string text, bool isDefault = false) {
    // Style bit 1 makes the default push button, the one Enter presses, so a dialog should have
    // one at most.
    return Control((isDefault ? 1 : 0) | kTabStop, x, y, 50, 14, id, kButton, std::move(text));
}
void AddOkCancel(DialogSpec& d) {
    // Both places come from the dialog's size, so width and height must be set already. For a
    // dialog 200 by 90, OK stands at (90, 70) and Cancel at (145, 70), ending 5 units from the
    // right edge. Ids 1 and 2 are IDOK and IDCANCEL, which the dialog manager also sends for Enter
    // and Esc.
    d.items.push_back(
        Button(static_cast<int16_t>(d.width - 110), static_cast<int16_t>(d.height - 20), 1, u"OK", true));
    d.items.push_back(
        Button(static_cast<int16_t>(d.width - 55), static_cast<int16_t>(d.height - 20), 2, u"Cancel"));
}

DialogSpec KeysDialog() {
    DialogSpec d;
    d.caption = u"Configure Keyboard";
    d.font = true;
    d.width = 200;
    d.height = 90;
    // The assignment replaces the whole list, so the OK and Cancel row has to be added after it.
    // Controls are reached by Tab in list order.
    d.items = {Label(5, 8, 40, u"Action:"),
               Combo(50, 6, 140, 1008),
               Label(5, 26, 40, u"Key:"),
               Combo(50, 24, 140, 1009),
               Check(5, 44, 120, 1021, u"Use the &default keys"),
               Check(5, 56, 120, 1050, u"&Keyboard")};
    AddOkCancel(d);
    return d;
}

// No caption: its name comes from the program.
DialogSpec PhysicsDialog() {
    DialogSpec d;
    d.font = true;
    d.width = 220;
    d.height = 120;
    // In screen order, down the left column and then the right. The ids do not follow that order,
    // so a field that moves must take its id along.
    const struct {
        uint16_t id;
        const char16_t* label;
    } fields[] = {{1017, u"Glide:"},  {1018, u"Turn:"}, {1019, u"Burst:"},
                  {1022, u"Check:"},  {1037, u"Lift:"}, {1041, u"Drag:"},
                  {1023, u"Bounce:"}, {1024, u"Spin:"}, {1044, u"Recover:"}};
    for (int i = 0; i < 9; ++i) {
        // Five fields go in the left column and four in the right. Field 7 gets x = 110 and y = 6
        // + 2 * 15 = 36; its label sits 2 units lower, to line up with the text inside the edit
        // box.
        const auto x = static_cast<int16_t>(i < 5 ? 5 : 110);
        const auto y = static_cast<int16_t>(6 + (i % 5) * 15);
        d.items.push_back(Label(x, static_cast<int16_t>(y + 2), 40, fields[i].label));
        d.items.push_back(Edit(static_cast<int16_t>(x + 45), y, 55, fields[i].id));
    }
    d.items.push_back(Check(110, 81, 100, 1038, u"&Stamina"));
    d.items.push_back(Check(5, 84, 100, 1054, u"Version &2 values"));
    AddOkCancel(d);
    return d;
}

DialogSpec PlanEditorDialog() {
    DialogSpec d;
    d.caption = u"Plan Editor";
    d.font = true;
    d.width = 230;
    d.height = 110;
    // Close takes id 2, so Esc has the same effect as the button. There is no OK here, and thus no
    // default button.
    d.items = {Label(5, 8, 45, u"Object:"),          Combo(55, 6, 110, 1055),
               Label(5, 24, 45, u"Plan:"),           Combo(55, 22, 110, 1056),
               Label(5, 40, 45, u"Behavior:"),       Combo(55, 38, 110, 1071),
               Label(5, 56, 45, u"Message:"),        Combo(55, 54, 110, 1072),
               Button(172, 21, 1032, u"&Load Plan"), Button(172, 37, 1074, u"&Proceed To"),
               Button(172, 53, 1075, u"&Send"),      Edit(55, 72, 110, 1057),
               Button(175, 90, 2, u"Close")};
    return d;
}

DialogSpec RatingsDialog() {
    DialogSpec d;
    d.caption = u"Ratings";
    d.font = true;
    d.width = 200;
    d.height = 80;
    // Id 1055 also occurs in the plan editor; ids need to be unique only within one dialog.
    d.items = {Label(5, 8, 40, u"Player:"), Combo(50, 6, 140, 1055),     Label(5, 24, 40, u"Rating:"),
               Combo(50, 22, 140, 1060),    Label(5, 42, 40, u"Value:"), Edit(50, 40, 80, 1059)};
    AddOkCancel(d);
    return d;
}

DialogSpec PeekDialog() {
    DialogSpec d;
    d.caption = u"Animation Peek";
    d.font = true;
    d.width = 300;
    d.height = 190;
    // Runs parallel to the labels below, entry by entry. 1200 comes before 1199 on purpose of the
    // screen order, so sorting the ids would put them beside the wrong labels.
    const uint16_t tracking[] = {1193, 1197, 1198, 1200, 1199, 1194};
    const char16_t* trackingLabels[] = {u"Lead:",  u"Lag:",       u"Height:",
                                        u"Reach:", u"Smoothing:", u"Distance:"};
    for (int i = 0; i < 6; ++i) {
        const auto y = static_cast<int16_t>(6 + i * 14);
        d.items.push_back(Label(5, static_cast<int16_t>(y + 2), 45, trackingLabels[i]));
        d.items.push_back(Edit(52, y, 50, tracking[i]));
    }
    d.items.push_back(Check(5, 92, 90, 1208, u"&Track rok"));
    d.items.push_back(Check(5, 104, 90, 1195, u"&Lock height"));
    d.items.push_back(Check(5, 116, 90, 1196, u"Look &ahead"));
    for (int k = 0; k < 6; ++k) {
        const auto y = static_cast<int16_t>(6 + k * 14);
        d.items.push_back(Edit(110, y, 90, static_cast<uint16_t>(1128 + k)));
        d.items.push_back(Edit(205, y, 90, static_cast<uint16_t>(1134 + k)));
    }
    // The first id of each row of three boxes; the others follow on, so the rows take 1205 to
    // 1207, 1209 to 1211 and 1214 to 1216. The gap at 1208 is the id of a check box above.
    const uint16_t vectors[] = {1205, 1209, 1214};
    for (int v = 0; v < 3; ++v)
        for (int j = 0; j < 3; ++j)
            d.items.push_back(Edit(static_cast<int16_t>(110 + j * 62), static_cast<int16_t>(92 + v * 14), 58,
                                   static_cast<uint16_t>(vectors[v] + j)));
    AddOkCancel(d);
    return d;
}

std::vector<MenuItemSpec> SampleMenu() {
    // An entry with no text and id 0 is how a menu template marks a separator line.
    return {
        MenuPopup(u"&Game", {MenuEntry(u"&About Torvane...", 1), MenuEntry(u"&Frame timing", 3),
                             MenuEntry(u"", 0), MenuEntry(u"E&xit", 2)}),
        MenuPopup(u"&View", {MenuEntry(u"640 x 480", 4), MenuEntry(u"320 x 240", 5),
                             MenuEntry(u"480 x 360", 102), MenuEntry(u"", 0), MenuEntry(u"&Side camera", 101),
                             MenuEntry(u"&Follow camera", 123), MenuEntry(u"Full &HUD", 158)}),
        MenuPopup(u"&Options",
                  {MenuEntry(u"&Keyboard...", 106), MenuEntry(u"&Sound off", 107),
                   MenuEntry(u"&Physics...", 120), MenuEntry(u"", 0), MenuEntry(u"&Restart play", 124),
                   MenuEntry(u"&Goalies", 125), MenuEntry(u"&No period end", 135)}),
        MenuPopup(u"&Tools", {MenuEntry(u"&Plan editor...", 134), MenuEntry(u"&Ratings...", 136),
                              MenuEntry(u"&Debug parameters...", 132, 0x1)}),
    };
}

}  // namespace

void AddSampleDialogResources(PeWriter& pe) {
    DialogSpec about;
    about.caption = u"About Torvane";
    about.font = true;
    about.width = 180;
    about.height = 70;
    // The first item is a static control of icon style, whose title is not shown as text but names
    // the icon resource APPICON added below. The doubled ampersand shows as a single one, since
    // one alone would underline the next letter.
    about.items = {
        Control(0x3, 10, 10, 21, 20, 1100, 0x82, u"APPICON"),
        Control(0, 40, 10, 130, 10, 1101, 0x82, u"Torvane Yrra sample installation"),
        Control(0, 40, 24, 130, 20, 1102, 0x82, u"Made for tests && demonstrations."),
        Control(0, 40, 34, 130, 10, 1000, 0x82, u"FileVersion"),
        Control(kTabStop | 1, 65, 50, 50, 14, 1, 0x80, u"&OK"),
    };
    // The first argument is the standard resource type: 5 dialog, 4 menu, 14 icon group, 3 icon,
    // 16 version. The second is the id or name the program loads it by.
    pe.Add(5, 314, DialogTemplateBytes(about));

    pe.Add(5, 317, DialogTemplateBytes(KeysDialog()));
    pe.Add(5, 318, DialogTemplateBytes(PhysicsDialog()));
    pe.Add(5, 319, DialogTemplateBytes(PlanEditorDialog()));
    pe.Add(5, 320, DialogTemplateBytes(RatingsDialog()));
    pe.Add(5, 462, DialogTemplateBytes(PeekDialog()));
    pe.AddNamed(4, u"APPMENU", MenuTemplateBytes(SampleMenu()));

    // The group only describes the image and refers to it by id; its last number, 1, must match
    // the id under which the icon itself is added next.
    pe.AddNamed(14, u"APPICON", IconGroupBytes({{32, 32, 32, 1}}));
    pe.Add(3, 1, DibIconBytes(SampleIcon()));
    pe.Add(16, 1, VersionInfoBytes({{u"ProductName", u"Torvane"}, {u"FileVersion", u"1.0"}}));
}

}  // namespace writers
