/*
 * Turns raw Windows resource bytes into plain structures: dialog templates, combo item lists,
 * menus, icon pixels and version strings, with text converted to UTF-8. The decoders share no
 * state and can be called in any order. Most read forward through a ResourceCursor and test its
 * Ok() after a run of reads instead of after each one. Results with an ok flag have it set last,
 * so an early return leaves it false, possibly beside partly decoded data.
 */
#include "devtools/ResourceDecoders.h"

#include "app/core/GameText.h"

namespace {

// Windows menu flags: the first marks an entry that opens a submenu, the second the last entry of
// its level.
constexpr uint16_t kMenuPopup = 0x10;
constexpr uint16_t kMenuEnd = 0x80;
// Deeper popups than the menu bar's own menus ever use; the bound keeps a
// hostile menu from nesting without end.
constexpr size_t kMaxMenuLevels = 8;
// Bounds the decoded image to 256 * 256 * 4 = 262144 bytes, whatever the header claims.
constexpr uint32_t kMaxIconSide = 256;

bool IsHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

// Surrogate halves and values past U+10FFFF become U+FFFD. U+20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A zero unit is the only way out of the loop, so it counts on U16 giving 0 once the data has run
// out.
std::string ResourceCursor::Utf16String() {
    std::string text;
    for (;;) {
        uint32_t unit = U16();
        if (unit == 0) break;
        if (IsHighSurrogate(unit)) {
            // Joined only with a real low surrogate; a lone half is U+FFFD and
            // the unit after it is read on its own.
            const uint64_t at = Pos();
            const uint32_t low = U16();
            if (Ok() && IsLowSurrogate(low)) {
                // The pair D83D DE00 gives 0x10000 + 0x3D * 1024 + 0x200 = 0x1F600.
                AppendUtf8(text, 0x10000 + (unit - 0xD800) * 1024 + (low - 0xDC00));
                continue;
            }
            if (Ok()) Seek(at);
            AppendUtf8(text, 0xFFFD);
            continue;
        }
        AppendUtf8(text, unit);
    }
    return text;
}

// A leading 0xFFFF means a numeric id follows in place of text. Any other unit is already the
// string's first, so the cursor goes back to read it again; ordinal is then left untouched.
std::string ResourceCursor::NameOrOrdinal(uint16_t* ordinal) {
    const uint64_t at = Pos();
    if (U16() == 0xFFFF) {
        const uint16_t value = U16();
        if (ordinal) *ordinal = value;
        return {};
    }
    if (Ok()) Seek(at);
    return Utf16String();
}

// Ordinal 0x82, for instance, is "Static"; an unknown one gives an empty name, which
// ClassifyDialogControl sorts under kOther.
const char* PredefinedControlClassName(uint16_t ordinal) {
    static const char* const kNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    if (ordinal >= 0x80 && ordinal <= 0x85) return kNames[ordinal - 0x80];
    return "";
}

DialogTemplate DecodeDialogTemplate(uint16_t dialogId, std::span<const uint8_t> bytes) {
    DialogTemplate result;
    result.id = dialogId;
    // The extended template has 0xFFFF where the classic one starts its style.
    if (bytes.size() >= 4 && bytes[2] == 0xFF && bytes[3] == 0xFF) return result;
    ResourceCursor in(bytes);
    result.style = in.U32();
    // Skipped fields still have to be read to keep the cursor aligned: here the extended style,
    // then the position, and later the menu and window class.
    in.U32();
    const uint16_t count = in.U16();
    in.U16();
    in.U16();
    result.width = in.S16();
    result.height = in.S16();
    in.NameOrOrdinal();
    in.NameOrOrdinal();
    result.caption = in.Utf16String();
    // Font size and face name are present only with this style bit; reading them without it would
    // eat into the first control.
    if (result.style & kDialogSetFont) {
        in.U16();
        in.Utf16String();
    }
    for (uint16_t i = 0; i < count; ++i) {
        // Ends the loop on truncated data, where count could otherwise add thousands of empty
        // controls.
        if (!in.Ok()) return result;
        // Control records start on 4-byte boundaries, while the strings before them can end off
        // one.
        in.AlignTo4();
        DialogControl control;
        control.style = in.U32();
        control.exStyle = in.U32();
        control.x = in.S16();
        control.y = in.S16();
        control.width = in.S16();
        control.height = in.S16();
        control.id = in.U16();
        uint16_t classOrdinal = 0;
        control.className = in.NameOrOrdinal(&classOrdinal);
        if (control.className.empty() && classOrdinal != 0)
            control.className = PredefinedControlClassName(classOrdinal);
        control.text = in.NameOrOrdinal();
        // Length of the control's creation data, which is passed over to reach the next record.
        const uint16_t extra = in.U16();
        in.Skip(extra);
        result.controls.push_back(std::move(control));
    }
    result.ok = in.Ok();
    return result;
}

// Reads records of control id, message, length and data until a zero id or a record that does not
// fit; entries found before that are kept.
std::vector<DlgInitEntry> DecodeDlgInit(uint16_t dialogId, std::span<const uint8_t> bytes) {
    std::vector<DlgInitEntry> entries;
    ResourceCursor in(bytes);
    while (in.Ok() && in.Remaining() >= 8) {
        const uint16_t controlId = in.U16();
        if (controlId == 0) break;
        in.U16();
        const uint64_t length = in.U32();
        if (length > in.Remaining()) break;
        const std::span<const uint8_t> data = in.Bytes(length);
        // The text ends at the first zero byte, or at the end of the data if there is none.
        size_t end = 0;
        while (end < data.size() && data[end] != 0) ++end;
        std::string text = GameTextToUtf8(std::string_view(reinterpret_cast<const char*>(data.data()), end));
        // Consecutive records for one control share an entry, so ids 5, 5, 6 give two entries with
        // two items and one.
        if (entries.empty() || entries.back().controlId != controlId)
            entries.push_back({dialogId, controlId, {}});
        entries.back().items.push_back(std::move(text));
    }
    return entries;
}

// The entries are stored depth first, with a submenu's entries right after the entry that opens
// it; the stack holds the levels still open.
MenuDecodeResult DecodeMenuTemplate(std::span<const uint8_t> bytes) {
    MenuDecodeResult result;
    if (bytes.size() < 4) return result;
    ResourceCursor in(bytes);
    // Only version 0, the classic menu format, is decoded.
    if (in.U16() != 0) return result;
    in.U16();
    struct Level {
        std::vector<MenuItem>* items;
        // Set when the popup was itself the last entry of its level, so that finishing it finishes
        // the level above as well.
        bool closesParent;
    };
    std::vector<Level> stack{{&result.items, false}};
    while (in.Ok() && in.Remaining() > 0) {
        const uint16_t flags = in.U16();
        const bool popup = flags & kMenuPopup;
        MenuItem item;
        // Popup entries have no command id in the data, so reading one would swallow the start of
        // their text.
        item.commandId = popup ? 0 : in.U16();
        item.text = in.Utf16String();
        item.flags = flags & ~(kMenuPopup | kMenuEnd);
        std::vector<MenuItem>& list = *stack.back().items;
        list.push_back(std::move(item));
        if (popup) {
            if (stack.size() >= kMaxMenuLevels) return result;
            // The pointer into list stays good because that list does not grow again until this
            // submenu has been popped.
            stack.push_back({&list.back().children, (flags & kMenuEnd) != 0});
        } else if (flags & kMenuEnd) {
            Level popped = stack.back();
            stack.pop_back();
            // If File's last entry ends and File was not the last menu, one level closes and the
            // bar continues. If File was the last, the bar closes too, the stack empties and
            // decoding ends.
            while (popped.closesParent && !stack.empty()) {
                popped = stack.back();
                stack.pop_back();
            }
            if (stack.empty()) break;
        }
    }
    result.ok = in.Ok();
    return result;
}

// Reads a 6-byte header and 14-byte entries, and returns the id of the widest icon, with more
// colour bits deciding between equal widths. An entry that does not fit ends the search with the
// best so far.
std::optional<uint16_t> PickLargestIconId(std::span<const uint8_t> group) {
    if (group.size() < 6) return std::nullopt;
    BoundedReader in(group);
    const uint16_t count = in.U16At(4);
    std::optional<uint16_t> best;
    uint32_t bestScore = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = 6 + uint64_t(i) * 14;
        if (!in.Fits(at, 14)) break;
        // The width is stored in one byte, where 0 means 256.
        const uint32_t width = group[at] == 0 ? 256 : group[at];
        // A 48 pixel icon with 4 bits scores 3076 and beats a 32 pixel one with 32 bits at 2080.
        // On a tie the earlier entry stays.
        const uint32_t score = width * 64 + in.U16At(at + 6);
        if (!best || score > bestScore) {
            best = in.U16At(at + 12);
            bestScore = score;
        }
    }
    return best;
}

IconImage DecodeIconBitmap(std::span<const uint8_t> image) {
    IconImage result;
    ResourceCursor in(image);
    const uint32_t headerSize = in.U32();
    const int32_t width = static_cast<int32_t>(in.U32());
    // The header counts the colour rows and the mask rows together, so a 32 pixel icon says 64.
    const int32_t height = static_cast<int32_t>(in.U32()) / 2;
    in.U16();
    const uint16_t bitCount = in.U16();
    const uint32_t compression = in.U32();
    in.U32();
    in.U32();
    in.U32();
    const uint32_t coloursUsed = in.U32();
    if (headerSize != 40 || image.size() < 36 || !in.Ok() || compression != 0) return result;
    if (width < 1 || width > int32_t(kMaxIconSide) || height < 1 || height > int32_t(kMaxIconSide))
        return result;
    uint64_t paletteSize = 0;
    if (bitCount == 1 || bitCount == 4 || bitCount == 8) {
        // Zero colours used means a full palette, 16 entries at 4 bits.
        paletteSize = coloursUsed ? coloursUsed : (1u << bitCount);
    } else if (bitCount != 24 && bitCount != 32) {
        return result;
    }
    const uint64_t w = uint64_t(width), h = uint64_t(height);
    // Rows are padded to 4 bytes: 33 pixels at 24 bits need 99 bytes and take 100.
    const uint64_t colourRow = (bitCount * w + 31) / 32 * 4;
    const uint64_t maskRow = (w + 31) / 32 * 4;
    const uint64_t paletteAt = 40;
    const uint64_t colourAt = paletteAt + 4 * paletteSize;
    const uint64_t maskAt = colourAt + h * colourRow;
    // This one size test covers the palette, colour rows and mask rows that the loop below reads
    // through raw pointers.
    if (image.size() < maskAt + h * maskRow) return result;

    result.width = uint32_t(width);
    result.height = uint32_t(height);
    result.pixels.resize(w * h * 4);
    for (uint64_t r = 0; r < h; ++r) {
        // Rows are stored bottom up, so output row 0 comes from the last one.
        const uint64_t src = h - 1 - r;
        const uint8_t* row = image.data() + colourAt + src * colourRow;
        const uint8_t* mask = image.data() + maskAt + src * maskRow;
        for (uint64_t x = 0; x < w; ++x) {
            uint8_t* out = &result.pixels[(r * w + x) * 4];
            if (bitCount < 24) {
                const uint64_t bit = x * bitCount;
                // The leftmost pixel sits in the highest bits: at 4 bits, pixel 0 shifts by 4 and
                // pixel 1 by 0.
                const unsigned shift = 8 - bitCount - unsigned(bit % 8);
                const uint32_t index = (row[bit / 8] >> shift) & ((1u << bitCount) - 1);
                // A short palette may not cover the index; the image is then emptied so no
                // half-filled pixels are returned.
                if (index >= paletteSize) {
                    result.pixels.clear();
                    result.width = result.height = 0;
                    return result;
                }
                const uint8_t* entry = image.data() + paletteAt + 4 * uint64_t(index);
                // Stored as blue, green, red and written out as red, green, blue.
                out[0] = entry[2];
                out[1] = entry[1];
                out[2] = entry[0];
            } else {
                const uint8_t* p = row + x * (bitCount / 8);
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                if (bitCount == 32) {
                    // 32-bit pixels bring their own alpha, so the mask is ignored for them.
                    out[3] = p[3];
                    continue;
                }
            }
            // A set mask bit means transparent.
            out[3] = (mask[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
        }
    }
    result.ok = true;
    return result;
}

// Tries each 4-byte offset as a possible string record instead of walking the block's tree, and
// accepts one whose type is 1 (text) and whose name equals key.
std::optional<std::string> LookUpVersionString(std::span<const uint8_t> block, const std::string& key) {
    if (block.size() < 7) return std::nullopt;
    for (uint64_t offset = 0; offset + 6 < block.size(); offset += 4) {
        BoundedReader header(block);
        const uint16_t valueUnits = header.U16At(offset + 2);
        if (header.U16At(offset + 4) != 1) continue;
        ResourceCursor in(block);
        in.Seek(offset + 6);
        const std::string name = in.Utf16String();
        if (!in.Ok() || name != key) continue;
        // The value starts at the next 4-byte boundary after the name.
        in.AlignTo4();
        std::string value;
        for (uint16_t i = 0; i < valueUnits; ++i) {
            const uint16_t unit = in.U16();
            if (unit == 0) break;
            AppendUtf8(value, unit);
        }
        // A matching key with no value ends the search; later records are not tried.
        if (!in.Ok() || value.empty()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// Class names must match exactly, in the spelling PredefinedControlClassName gives; the low style
// bits then pick the kind within buttons (four bits) and statics (five bits).
DialogControlKind ClassifyDialogControl(const DialogControl& control) {
    const std::string& cls = control.className;
    if (cls == "Button") {
        switch (control.style & 0xF) {
            case 2:
            case 3:
            case 5:
            case 6:
                return DialogControlKind::kCheckBox;
            case 4:
            case 9:
                return DialogControlKind::kRadioButton;
            case 7:
                return DialogControlKind::kGroupBox;
            default:
                return DialogControlKind::kPushButton;
        }
    }
    if (cls == "Static") {
        const uint32_t s = control.style & 0x1F;
        if ((s >= 4 && s <= 9) || (s >= 16 && s <= 18)) return DialogControlKind::kFrame;
        if (s == 3 || s == 14) return DialogControlKind::kIcon;
        return DialogControlKind::kStaticText;
    }
    if (cls == "Edit") return DialogControlKind::kEdit;
    if (cls == "ComboBox") return DialogControlKind::kComboBox;
    if (cls == "ListBox") return DialogControlKind::kListBox;
    if (cls == "ScrollBar") return DialogControlKind::kScrollBar;
    return DialogControlKind::kOther;
}
