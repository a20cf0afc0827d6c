#pragma once
// Decoders of the executable's dialog, dialog-init, menu, icon and version
// resources. Pure parsing over the resource bytes: any input, however
// damaged, ends in a failed or partial result, never in a read outside it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/BoundedReader.h"

// Little-endian reads and UTF-16 strings over one resource.
class ResourceCursor {
public:
    explicit ResourceCursor(std::span<const uint8_t> bytes) : m_reader(bytes) {}

    bool Ok() const { return m_reader.Ok(); }
    uint64_t Pos() const { return m_reader.Pos(); }
    uint64_t Size() const { return m_reader.Size(); }
    uint64_t Remaining() const { return m_reader.Remaining(); }
    void Seek(uint64_t offset) { m_reader.Seek(offset); }
    void Skip(uint64_t count) { m_reader.Skip(count); }
    // Up to the next multiple of 4 from the start of the resource.
    void AlignTo4() { m_reader.Seek((m_reader.Pos() + 3) & ~uint64_t(3)); }

    uint16_t U16() { return m_reader.U16(); }
    uint32_t U32() { return m_reader.U32(); }
    int16_t S16() { return static_cast<int16_t>(m_reader.U16()); }
    std::span<const uint8_t> Bytes(uint64_t count) { return m_reader.Bytes(count); }

    // UTF-16 units up to a 0 unit (consumed), as UTF-8.
    std::string Utf16String();
    // 0xFFFF and an ordinal (the text empty), else a UTF-16 string.
    std::string NameOrOrdinal(uint16_t* ordinal = nullptr);

private:
    BoundedReader m_reader;
};

// Appends one code point as UTF-8; surrogates and values past U+10FFFF
// become U+FFFD so that the text stays valid for the UI.
void AppendUtf8(std::string& out, uint32_t codePoint);

struct DialogControl {
    uint16_t id = 0;
    std::string className;
    std::string text;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
};

struct DialogTemplate {
    uint16_t id = 0;
    std::string caption;
    uint32_t style = 0;
    int16_t width = 0, height = 0;
    std::vector<DialogControl> controls;
    bool ok = false;
};

struct DlgInitEntry {
    uint16_t dialogId = 0;
    uint16_t controlId = 0;
    std::vector<std::string> items;
};

struct MenuItem {
    std::string text;
    uint16_t commandId = 0;
    uint16_t flags = 0;  // option bits without the popup and end marks
    std::vector<MenuItem> children;
};

struct MenuDecodeResult {
    bool ok = false;
    std::vector<MenuItem> items;
};

struct IconImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA, top row first
    bool ok = false;
};

enum class DialogControlKind {
    kPushButton = 0,
    kCheckBox = 1,
    kRadioButton = 2,
    kGroupBox = 3,
    kStaticText = 4,
    kFrame = 5,
    kEdit = 6,
    kComboBox = 7,
    kListBox = 8,
    kScrollBar = 9,
    kIcon = 10,
    kOther = 11,
};

constexpr uint32_t kResourceTypeIcon = 3;
constexpr uint32_t kResourceTypeMenu = 4;
constexpr uint32_t kResourceTypeDialog = 5;
constexpr uint32_t kResourceTypeIconGroup = 14;
constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kResourceTypeDlgInit = 240;

constexpr uint32_t kStyleVisible = 0x10000000;
constexpr uint32_t kStyleDisabled = 0x08000000;
constexpr uint32_t kStyleGroup = 0x00020000;
constexpr uint32_t kDialogSetFont = 0x40;

// The predefined window class of an ordinal; empty for an unknown one.
const char* PredefinedControlClassName(uint16_t ordinal);

DialogTemplate DecodeDialogTemplate(uint16_t dialogId, std::span<const uint8_t> bytes);
std::vector<DlgInitEntry> DecodeDlgInit(uint16_t dialogId, std::span<const uint8_t> bytes);
// Popups nest at most 7 deep.
MenuDecodeResult DecodeMenuTemplate(std::span<const uint8_t> bytes);
std::optional<uint16_t> PickLargestIconId(std::span<const uint8_t> group);
IconImage DecodeIconBitmap(std::span<const uint8_t> image);
std::optional<std::string> LookUpVersionString(std::span<const uint8_t> block, const std::string& key);
DialogControlKind ClassifyDialogControl(const DialogControl& control);
