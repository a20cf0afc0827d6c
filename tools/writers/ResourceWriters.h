#pragma once
// Writers of the executable's dialog, dialog-init, menu, icon and version
// resources, for tests and the sample installation.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace writers {

struct DialogItemSpec {
    uint32_t style = 0x50000000;  // visible child
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    uint16_t id = 0;
    uint16_t classOrdinal = 0x80;  // used when className is empty
    std::u16string className;
    std::optional<uint16_t> titleOrdinal;  // instead of the title text
    std::u16string title;
    std::vector<uint8_t> creationData;
};

// A control with its style, place and size in dialog units, id, class ordinal and title.
DialogItemSpec DialogItem(uint32_t style, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t id,
                          uint16_t classOrdinal, std::u16string title);

struct DialogSpec {
    uint32_t style = 0x80C80000;
    int16_t x = 0, y = 0, width = 100, height = 50;
    std::u16string menu;
    std::u16string windowClass;
    std::u16string caption;
    bool font = false;  // DS_SETFONT with an 8-point typeface
    std::vector<DialogItemSpec> items;
};
std::vector<uint8_t> DialogTemplateBytes(const DialogSpec& dialog);

struct DlgInitRecord {
    uint16_t controlId = 0;
    uint16_t message = 0x0403;
    std::string text;  // 8-bit; written with its terminating 0
};
// Ends with the 0 control id.
std::vector<uint8_t> DlgInitBytes(const std::vector<DlgInitRecord>& records);

struct MenuItemSpec {
    std::u16string text;
    uint16_t commandId = 0;
    uint16_t extraFlags = 0;  // grayed, checked and the like
    std::vector<MenuItemSpec> children;
    bool popup = false;
};
// The popup and end marks are set from the tree.
std::vector<uint8_t> MenuTemplateBytes(const std::vector<MenuItemSpec>& items);
// A command entry (id 0 and no text: a separator) and a popup.
MenuItemSpec MenuEntry(std::u16string text, uint16_t id, uint16_t flags = 0);
MenuItemSpec MenuPopup(std::u16string text, std::vector<MenuItemSpec> children);

struct IconGroupEntry {
    uint8_t width = 32, height = 32;
    uint16_t bitCount = 32;
    uint16_t iconId = 1;
};
std::vector<uint8_t> IconGroupBytes(const std::vector<IconGroupEntry>& entries);

// A DIB icon: pixels RGBA top row first, mask 1 for a transparent pixel.
// For palette icons, indices (one per pixel) select from palette (RGB).
struct DibIconSpec {
    int32_t width = 2, height = 2;
    uint16_t bitCount = 32;
    uint32_t coloursUsed = 0;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    std::vector<uint8_t> indices;
    std::vector<uint8_t> rgba;
    std::vector<uint8_t> mask;
};
std::vector<uint8_t> DibIconBytes(const DibIconSpec& icon);

// A version block with one string table of the given key/value pairs.
std::vector<uint8_t> VersionInfoBytes(const std::vector<std::pair<std::u16string, std::u16string>>& strings);

}  // namespace writers
