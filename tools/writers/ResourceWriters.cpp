/*
 * Serialises plain descriptions of dialogs, dialog-init data, menus, icons and version strings
 * into the little-endian layouts of Windows resources. Each public writer fills a fresh byte
 * vector field by field, so the order of its Put calls is the format and can't be rearranged. Text
 * goes out as 16-bit units with a closing 0, except in dialog-init records, which hold 8-bit text.
 * Padding is measured from the start of the vector, so nothing may be put in front of a block
 * afterwards.
 */
#include "tools/writers/ResourceWriters.h"

#include "base/LittleEndian.h"

namespace writers {

DialogItemSpec DialogItem(uint32_t style, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t id,
                          uint16_t classOrdinal, std::u16string title) {
    DialogItemSpec item;
    item.style = style;
    item.x = x;
    item.y = y;
    item.width = w;
    item.height = h;
    item.id = id;
    item.classOrdinal = classOrdinal;
    item.title = std::move(title);
    return item;
}

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    AppendLe(out, v, 2);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    AppendLe(out, v, 4);
}
// An empty string still takes one 0 word, which in a dialog header stands for no menu, the default
// class or no caption.
void PutString(std::vector<uint8_t>& out, const std::u16string& s) {
    for (char16_t c : s) Put16(out, c);
    Put16(out, 0);
}
void Align4(std::vector<uint8_t>& out) {
    while (out.size() % 4) out.push_back(0);
}

// Walks the tree depth first: a popup's children follow its text directly, before its next
// sibling. Nesting is recorded by the flags alone, with no counts or offsets.
void PutMenuItems(std::vector<uint8_t>& out, const std::vector<MenuItemSpec>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemSpec& item = items[i];
        uint16_t flags = item.extraFlags;
        if (item.popup) flags |= 0x10;
        // The end mark belongs to the last entry of each level, so a popup that closes its level
        // carries 0x10 and 0x80 together, 0x90.
        if (i + 1 == items.size()) flags |= 0x80;
        Put16(out, flags);
        // A popup entry has no id field at all; writing one would shift its text by two bytes.
        if (!item.popup) Put16(out, item.commandId);
        PutString(out, item.text);
        if (item.popup) PutMenuItems(out, item.children);
    }
}

}  // namespace

std::vector<uint8_t> DialogTemplateBytes(const DialogSpec& dialog) {
    std::vector<uint8_t> out;
    // The 0x40 bit tells a reader that a point size and typeface follow the caption, so it must
    // agree with the font block below.
    Put32(out, dialog.style | (dialog.font ? 0x40u : 0u));
    Put32(out, 0);
    Put16(out, static_cast<uint16_t>(dialog.items.size()));
    Put16(out, static_cast<uint16_t>(dialog.x));
    Put16(out, static_cast<uint16_t>(dialog.y));
    Put16(out, static_cast<uint16_t>(dialog.width));
    Put16(out, static_cast<uint16_t>(dialog.height));
    PutString(out, dialog.menu);
    PutString(out, dialog.windowClass);
    PutString(out, dialog.caption);
    if (dialog.font) {
        Put16(out, 8);
        PutString(out, u"Sans");
    }
    for (const DialogItemSpec& item : dialog.items) {
        // Items start on 4-byte boundaries. Padding before each one, not after, leaves no filler
        // behind the last item.
        Align4(out);
        Put32(out, item.style);
        Put32(out, item.exStyle);
        Put16(out, static_cast<uint16_t>(item.x));
        Put16(out, static_cast<uint16_t>(item.y));
        Put16(out, static_cast<uint16_t>(item.width));
        Put16(out, static_cast<uint16_t>(item.height));
        Put16(out, item.id);
        // A leading 0xFFFF word says that an ordinal follows in place of a string; the title below
        // uses the same scheme.
        if (item.className.empty()) {
            Put16(out, 0xFFFF);
            Put16(out, item.classOrdinal);
        } else {
            PutString(out, item.className);
        }
        if (item.titleOrdinal) {
            Put16(out, 0xFFFF);
            Put16(out, *item.titleOrdinal);
        } else {
            PutString(out, item.title);
        }
        Put16(out, static_cast<uint16_t>(item.creationData.size()));
        out.insert(out.end(), item.creationData.begin(), item.creationData.end());
    }
    return out;
}

std::vector<uint8_t> DlgInitBytes(const std::vector<DlgInitRecord>& records) {
    std::vector<uint8_t> out;
    for (const DlgInitRecord& r : records) {
        Put16(out, r.controlId);
        Put16(out, r.message);
        // The length includes the closing 0, so "abc" is stored as 4 and an empty text as 1.
        Put32(out, static_cast<uint32_t>(r.text.size() + 1));
        out.insert(out.end(), r.text.begin(), r.text.end());
        out.push_back(0);
    }
    Put16(out, 0);
    return out;
}

MenuItemSpec MenuEntry(std::u16string text, uint16_t id, uint16_t flags) {
    MenuItemSpec item;
    item.text = std::move(text);
    item.commandId = id;
    item.extraFlags = flags;
    return item;
}

MenuItemSpec MenuPopup(std::u16string text, std::vector<MenuItemSpec> children) {
    MenuItemSpec item;
    item.text = std::move(text);
    item.children = std::move(children);
    item.popup = true;
    return item;
}

std::vector<uint8_t> MenuTemplateBytes(const std::vector<MenuItemSpec>& items) {
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 0);
    PutMenuItems(out, items);
    return out;
}

std::vector<uint8_t> IconGroupBytes(const std::vector<IconGroupEntry>& entries) {
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(entries.size()));
    // Each entry takes 14 bytes and ends in a 16-bit icon id, where an .ico file would have a
    // 32-bit offset.
    for (const IconGroupEntry& e : entries) {
        out.push_back(e.width);
        out.push_back(e.height);
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, e.bitCount);
        Put32(out, 0);
        Put16(out, e.iconId);
    }
    return out;
}

std::vector<uint8_t> DibIconBytes(const DibIconSpec& icon) {
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(icon.width));
    // The header's height covers the colour rows and the mask rows together, so a 2-pixel-high
    // icon states 4.
    Put32(out, static_cast<uint32_t>(icon.height * 2));
    Put16(out, 1);
    Put16(out, icon.bitCount);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    Put32(out, icon.coloursUsed);
    Put32(out, 0);
    for (uint32_t c : icon.palette) Put32(out, c & 0xFFFFFF);  // blue, green, red, 0
    const size_t w = static_cast<size_t>(icon.width), h = static_cast<size_t>(icon.height);
    // Rows are padded to whole 32-bit units: 2 pixels of 24 bits are 48 bits, (48 + 31) / 32 * 4 =
    // 8 bytes. The mask row of the same icon takes 4.
    const size_t colourRow = (icon.bitCount * w + 31) / 32 * 4;
    const size_t maskRow = (w + 31) / 32 * 4;
    // Rows are stored bottom up while the input is top down. Testing before the decrement lets the
    // unsigned counter reach row 0 and stop without wrapping.
    for (size_t r = h; r-- > 0;) {
        std::vector<uint8_t> row(colourRow, 0);
        for (size_t x = 0; x < w; ++x) {
            const size_t i = r * w + x;
            if (icon.bitCount >= 24) {
                const size_t bytes = icon.bitCount / 8;
                row[x * bytes + 0] = icon.rgba[i * 4 + 2];
                row[x * bytes + 1] = icon.rgba[i * 4 + 1];
                row[x * bytes + 2] = icon.rgba[i * 4 + 0];
                if (bytes == 4) row[x * bytes + 3] = icon.rgba[i * 4 + 3];
            } else {
                const size_t bit = x * icon.bitCount;
                // Pixels fill a byte from its high bits down. With 4 bits, pixel 0 is shifted by 4
                // and pixel 1 by 0. An index must fit in bitCount bits, or it can spill into its
                // neighbour.
                row[bit / 8] |= static_cast<uint8_t>(icon.indices[i] << (8 - icon.bitCount - bit % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // The mask is written even when none is given; its bits then stay 0 and every pixel is opaque.
    for (size_t r = h; r-- > 0;) {
        std::vector<uint8_t> row(maskRow, 0);
        for (size_t x = 0; x < w; ++x)
            if (!icon.mask.empty() && icon.mask[r * w + x])
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> VersionInfoBytes(const std::vector<std::pair<std::u16string, std::u16string>>& strings) {
    // Lengths of the enclosing blocks are left 0: nothing here walks them.
    std::vector<uint8_t> out;
    Put16(out, 0);
    // The value size of the fixed block: the signature and twelve more 32-bit words, 13 * 4 = 52.
    Put16(out, 52);
    Put16(out, 0);
    PutString(out, u"VS_VERSION_INFO");
    Align4(out);
    Put32(out, 0xFEEF04BD);
    for (int i = 0; i < 12; ++i) Put32(out, 0);
    Align4(out);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 1);
    PutString(out, u"StringFileInfo");
    Align4(out);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 1);
    PutString(out, u"040904b0");
    for (const auto& [key, value] : strings) {
        Align4(out);
        // Taken after the padding, so the length patched in below leaves out the filler before the
        // entry but counts the filler between key and value. For key "A" and value "B" that is 6 +
        // 4 + 2 + 4 = 16 bytes.
        const size_t start = out.size();
        Put16(out, 0);
        // The value's length is in 16-bit characters with the closing 0, unlike the entry's own
        // length, which is in bytes.
        Put16(out, static_cast<uint16_t>(value.size() + 1));
        Put16(out, 1);
        PutString(out, key);
        Align4(out);
        PutString(out, value);
        const size_t length = out.size() - start;
        out[start] = static_cast<uint8_t>(length);
        out[start + 1] = static_cast<uint8_t>(length >> 8);
    }
    return out;
}

}  // namespace writers
