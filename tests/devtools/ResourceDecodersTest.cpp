/*
 * Feeds the resource decoders with bytes from the test writers, or with short hand-written arrays,
 * and compares what comes out. The usual pattern is to encode a small spec, decode it and check
 * the fields, then to cut or patch such bytes and check the answer to the damage. That answer
 * differs by format: dialog templates and icon bitmaps fail as a whole, dialog-init data keeps the
 * records before the damage, and menus do one or the other depending on where the data ends.
 */
#include <gtest/gtest.h>

#include "devtools/ResourceDecoders.h"
#include "tools/writers/ResourceWriters.h"

using namespace writers;

namespace {

constexpr uint32_t kChild = 0x50000000;

DialogSpec SampleDialog() {
    DialogSpec d;
    d.caption = u"Physics \u00e9";
    // With a font set, a point size and face name follow the caption, and the decoder has to step
    // over them to reach the first control.
    d.font = true;
    d.width = 120;
    d.height = 80;
    d.items = {
        DialogItem(kChild | 1, 5, 60, 40, 14, 1, 0x80, u"&OK"),
        DialogItem(kChild | 3, 5, 6, 16, 16, 1100, 0x82, u""),
        DialogItem(kChild, 50, 6, 60, 12, 1101, 0, u""),
        DialogItem(kChild, 50, 20, 60, 12, 1102, 0x86, u"x"),
        DialogItem(kChild | 0x80, 50, 40, 60, 12, 1103, 0x81, u""),
    };
    d.items[1].titleOrdinal = 7;
    d.items[2].className = u"TrackBar";
    // Three bytes leave the next item off its 4-byte boundary, so controls 3 and 4 decode
    // correctly only if the data is skipped and the position aligned again.
    d.items[2].creationData = {1, 2, 3};
    return d;
}

TEST(DialogTemplate, DecodesHeaderAndControls) {
    const auto bytes = DialogTemplateBytes(SampleDialog());
    const DialogTemplate t = DecodeDialogTemplate(318, bytes);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.id, 318);
    EXPECT_EQ(t.caption, "Physics \xc3\xa9");
    EXPECT_EQ(t.width, 120);
    EXPECT_EQ(t.height, 80);
    ASSERT_EQ(t.controls.size(), 5u);
    EXPECT_EQ(t.controls[0].className, "Button");
    EXPECT_EQ(t.controls[0].text, "&OK");
    EXPECT_EQ(t.controls[0].y, 60);
    EXPECT_EQ(t.controls[1].className, "Static");
    EXPECT_EQ(t.controls[1].text, "");  // an ordinal title names no icon
    EXPECT_EQ(t.controls[2].className, "TrackBar");
    // Class number 0x86 maps to no name. The control is still kept, so the one after it stays at
    // index 4.
    EXPECT_EQ(t.controls[3].className, "");
    EXPECT_EQ(ClassifyDialogControl(t.controls[3]), DialogControlKind::kOther);
    EXPECT_EQ(t.controls[4].className, "Edit");
    EXPECT_EQ(t.controls[4].id, 1103);
    EXPECT_EQ(t.controls[4].style, kChild | 0x80);
}

TEST(DialogTemplate, RefusesExtendedAndTruncatedTemplates) {
    std::vector<uint8_t> extended = {1, 0, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_FALSE(DecodeDialogTemplate(1, extended).ok);
    const auto bytes = DialogTemplateBytes(SampleDialog());
    // Every cut short of the whole resource fails; the last control's
    // creation-data size is its final field.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(DecodeDialogTemplate(1, std::span(bytes.data(), n)).ok) << n;
}

TEST(DialogTemplate, CountBeyondTheItemsFails) {
    auto bytes = DialogTemplateBytes(SampleDialog());
    // Bytes 8 and 9 hold the control count, here 65535 against five real items. The decoder must
    // report failure even though five can be read.
    bytes[8] = 0xFF;
    bytes[9] = 0xFF;
    EXPECT_FALSE(DecodeDialogTemplate(1, bytes).ok);
}

struct ClassifyCase {
    const char* name;
    const char* cls;
    uint32_t style;
    DialogControlKind kind;
};

class Classify : public testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, KindFromClassAndStyle) {
    DialogControl c;
    c.className = GetParam().cls;
    c.style = kChild | GetParam().style;
    EXPECT_EQ(ClassifyDialogControl(c), GetParam().kind);
}

// Static styles need five bits: 0x12 masked to four would be 2, which is right-aligned text and
// not a frame. Class names are matched with case, so the lower-case button in the last row is of
// no known kind.
INSTANTIATE_TEST_SUITE_P(
    DialogControl, Classify,
    testing::Values(ClassifyCase{"PushButton", "Button", 0, DialogControlKind::kPushButton},
                    ClassifyCase{"DefaultButton", "Button", 1, DialogControlKind::kPushButton},
                    ClassifyCase{"OwnerDrawnButton", "Button", 0xB, DialogControlKind::kPushButton},
                    ClassifyCase{"AutoCheckBox", "Button", 3, DialogControlKind::kCheckBox},
                    ClassifyCase{"ThreeState", "Button", 5, DialogControlKind::kCheckBox},
                    ClassifyCase{"Radio", "Button", 4, DialogControlKind::kRadioButton},
                    ClassifyCase{"AutoRadio", "Button", 9, DialogControlKind::kRadioButton},
                    ClassifyCase{"GroupBox", "Button", 7, DialogControlKind::kGroupBox},
                    ClassifyCase{"CentredText", "Static", 1, DialogControlKind::kStaticText},
                    ClassifyCase{"IconStatic", "Static", 3, DialogControlKind::kIcon},
                    ClassifyCase{"BitmapStatic", "Static", 14, DialogControlKind::kIcon},
                    ClassifyCase{"BlackFrame", "Static", 7, DialogControlKind::kFrame},
                    ClassifyCase{"EtchedFrame", "Static", 0x12, DialogControlKind::kFrame},
                    ClassifyCase{"SimpleText", "Static", 0xB, DialogControlKind::kStaticText},
                    ClassifyCase{"Edit", "Edit", 0, DialogControlKind::kEdit},
                    ClassifyCase{"Combo", "ComboBox", 3, DialogControlKind::kComboBox},
                    ClassifyCase{"List", "ListBox", 0, DialogControlKind::kListBox},
                    ClassifyCase{"Scroll", "ScrollBar", 0, DialogControlKind::kScrollBar},
                    ClassifyCase{"LowerCaseClass", "button", 0, DialogControlKind::kOther}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DlgInit, GroupsRunsOfOneControl) {
    // Grouping joins neighbours only, so Again opens a third entry though 1008 was seen before.
    // The byte 0xE9 is an accented e in the Western code page and has to come out as UTF-8.
    const auto bytes = DlgInitBytes(
        {{1008, 0x403, "Easy"}, {1008, 0x403, "Hard"}, {1009, 0x403, "Caf\xe9"}, {1008, 0x403, "Again"}});
    const auto entries = DecodeDlgInit(320, bytes);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].controlId, 1008);
    EXPECT_EQ(entries[0].items, (std::vector<std::string>{"Easy", "Hard"}));
    EXPECT_EQ(entries[1].items, (std::vector<std::string>{"Caf\xc3\xa9"}));
    EXPECT_EQ(entries[2].controlId, 1008);
    EXPECT_EQ(entries[2].dialogId, 320);
}

TEST(DlgInit, StopsAtARecordThatRunsPastTheEnd) {
    auto bytes = DlgInitBytes({{1008, 0x403, "One"}, {1009, 0x403, "Two"}});
    bytes.resize(bytes.size() - 3);  // cuts into the second text and drops the end mark
    const auto entries = DecodeDlgInit(1, bytes);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].items[0], "One");
    // A length near 4 GiB is refused, not added to the position.
    std::vector<uint8_t> huge = {1, 0, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0};
    // The length field reads 0xFFFFFFFF with only two bytes behind it. Added to the position 8 in
    // 32 bits it would wrap to 7 and look in range.
    EXPECT_TRUE(DecodeDlgInit(1, huge).empty());
}

MenuItemSpec Nested(int depth) {
    MenuItemSpec leaf = MenuEntry(u"Leaf", 40001);
    for (int i = 0; i < depth; ++i) leaf = MenuPopup(u"Popup", {leaf});
    return leaf;
}

TEST(MenuTemplate, DecodesTreeAndStripsMarks) {
    const auto bytes =
        MenuTemplateBytes({MenuPopup(u"&File", {MenuEntry(u"Open", 100, 0x1), MenuEntry(u"Quit", 101, 0x8)}),
                           MenuPopup(u"Help", {MenuEntry(u"About", 102)})});
    const MenuDecodeResult menu = DecodeMenuTemplate(bytes);
    ASSERT_TRUE(menu.ok);
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].text, "&File");
    // In the stored data a popup has the mark 0x10 and the last entry of a level 0x80. Both are
    // taken out of flags, while 0x1 and 0x8 come through.
    EXPECT_EQ(menu.items[0].flags, 0);
    ASSERT_EQ(menu.items[0].children.size(), 2u);
    EXPECT_EQ(menu.items[0].children[0].flags, 0x1);
    EXPECT_EQ(menu.items[0].children[1].flags, 0x8);
    EXPECT_EQ(menu.items[0].children[1].commandId, 101);
    EXPECT_EQ(menu.items[1].children[0].text, "About");
}

TEST(MenuTemplate, DepthLimitAndDamage) {
    // Seven popups and the leaf make eight levels, the deepest tree accepted; one more popup is
    // refused.
    EXPECT_TRUE(DecodeMenuTemplate(MenuTemplateBytes({Nested(7)})).ok);
    EXPECT_FALSE(DecodeMenuTemplate(MenuTemplateBytes({Nested(8)})).ok);
    EXPECT_FALSE(DecodeMenuTemplate(std::vector<uint8_t>{0, 0, 0}).ok);
    // A version word of 1 belongs to the extended menu format, which is refused.
    EXPECT_FALSE(DecodeMenuTemplate(std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0}).ok);

    auto bytes = MenuTemplateBytes({MenuPopup(u"File", {MenuEntry(u"Open", 100), MenuEntry(u"Quit", 101)})});
    // Ending before the final item keeps what was read.
    const size_t beforeQuit = bytes.size() - (2 + 2 + 10);
    const MenuDecodeResult early = DecodeMenuTemplate(std::span(bytes.data(), beforeQuit));
    ASSERT_TRUE(early.ok);
    EXPECT_EQ(early.items[0].children.size(), 1u);
    // Ending inside a text is a failed read.
    EXPECT_FALSE(DecodeMenuTemplate(std::span(bytes.data(), bytes.size() - 3)).ok);
}

TEST(IconGroup, PicksTheLargestEntry) {
    // Area decides before colour depth, so 48 x 48 at 8 bits beats 32 x 32 at 32.
    EXPECT_EQ(PickLargestIconId(IconGroupBytes({{32, 32, 32, 1}, {48, 48, 8, 2}})), 2);
    // A side stored as 0 means 256, as the field is one byte wide.
    EXPECT_EQ(PickLargestIconId(IconGroupBytes({{32, 32, 32, 1}, {0, 0, 8, 3}, {48, 48, 8, 2}})), 3);
    EXPECT_EQ(PickLargestIconId(IconGroupBytes({{32, 32, 8, 5}, {32, 32, 8, 6}})), 5);
    auto cut = IconGroupBytes({{16, 16, 8, 1}, {48, 48, 8, 2}});
    cut.resize(cut.size() - 1);  // the second entry is not all there
    EXPECT_EQ(PickLargestIconId(cut), 1);
    EXPECT_EQ(PickLargestIconId(std::vector<uint8_t>{0, 0, 1, 0, 1}), std::nullopt);
}

DibIconSpec TrueColour(uint16_t bits) {
    DibIconSpec s;
    s.bitCount = bits;
    s.rgba = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    // A 1 marks a pixel as transparent, here the first and the last of four.
    s.mask = {1, 0, 0, 1};
    return s;
}

TEST(IconBitmap, TrueColourAlphaAndMask) {
    const IconImage i32 = DecodeIconBitmap(DibIconBytes(TrueColour(32)));
    ASSERT_TRUE(i32.ok);
    EXPECT_EQ(i32.pixels, TrueColour(32).rgba);  // its own alpha, the mask ignored
    const IconImage i24 = DecodeIconBitmap(DibIconBytes(TrueColour(24)));
    ASSERT_TRUE(i24.ok);
    // Without alpha of its own the image takes it from the mask: 0 where set, 255 elsewhere. The
    // colours under the mask are kept.
    EXPECT_EQ(i24.pixels,
              (std::vector<uint8_t>{10, 20, 30, 0, 50, 60, 70, 255, 90, 100, 110, 255, 130, 140, 150, 0}));
}

TEST(IconBitmap, PaletteIcons) {
    DibIconSpec s;
    s.width = 3;
    s.height = 1;
    s.bitCount = 4;
    s.coloursUsed = 10;
    s.palette = std::vector<uint32_t>(10, 0);
    s.palette[9] = 0x112233;
    s.indices = {9, 0, 9};
    const IconImage ok = DecodeIconBitmap(DibIconBytes(s));
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(ok.pixels, (std::vector<uint8_t>{0x11, 0x22, 0x33, 255, 0, 0, 0, 255, 0x11, 0x22, 0x33, 255}));
    // 12 fits in four bits but lies past the ten palette entries, and one such pixel refuses the
    // whole icon.
    s.indices = {9, 12, 0};
    EXPECT_FALSE(DecodeIconBitmap(DibIconBytes(s)).ok);

    DibIconSpec mono;
    // Nine pixels at one bit each spill into a second byte, so the last one checks the step across
    // bytes.
    mono.width = 9;
    mono.height = 1;
    mono.bitCount = 1;
    mono.palette = {0x000000, 0xFFFFFF};
    mono.indices = {1, 0, 0, 0, 0, 0, 0, 0, 1};
    const IconImage m = DecodeIconBitmap(DibIconBytes(mono));
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.pixels[0], 255);
    EXPECT_EQ(m.pixels[4], 0);
    EXPECT_EQ(m.pixels[8 * 4], 255);
}

TEST(IconBitmap, RefusesDamagedHeaders) {
    const auto good = DibIconBytes(TrueColour(24));
    // Overwrites four little-endian bytes in a fresh copy, so each patched entry below differs
    // from the good icon in one field. The offsets are those of the 40-byte bitmap header, whose
    // height counts colour rows and mask rows together; a height of 1 therefore halves to 0.
    auto patch = [&](size_t at, uint32_t v) {
        auto b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    const std::vector<std::vector<uint8_t>> bad = {
        patch(0, 12),                                        // another header
        patch(4, 0),                                         // no width
        patch(4, 257),                                       // too wide
        patch(8, 1),                                         // height 0 after halving
        patch(16, 1),                                        // compressed
        patch(12, 0x00100001),                               // 16-bit colour
        std::vector<uint8_t>(good.begin(), good.end() - 1),  // the mask cut short
        std::vector<uint8_t>(good.begin(), good.begin() + 35),
    };
    for (size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(DecodeIconBitmap(bad[i]).ok) << i;
    // A palette count near 4 GiB is checked against the data, not wrapped.
    DibIconSpec s;
    s.bitCount = 8;
    s.palette = std::vector<uint32_t>(256, 0);
    s.indices = {0, 0, 0, 0};
    auto b = DibIconBytes(s);
    // Offset 32 holds the count of palette colours. In 32 bits, 0xFFFFFFFF * 4 + 40 would wrap to
    // 36, which lies within the data.
    b[32] = b[33] = b[34] = b[35] = 0xFF;
    EXPECT_FALSE(DecodeIconBitmap(b).ok);
}

TEST(VersionString, KeyScan) {
    const auto block =
        VersionInfoBytes({{u"CompanyName", u"Somebody"}, {u"FileVersion", u"1.04"}, {u"Empty", u""}});
    EXPECT_EQ(LookUpVersionString(block, "FileVersion"), "1.04");
    EXPECT_EQ(LookUpVersionString(block, "CompanyName"), "Somebody");
    // A key with an empty value gives the same answer as a missing key.
    EXPECT_EQ(LookUpVersionString(block, "Empty"), std::nullopt);
    EXPECT_EQ(LookUpVersionString(block, "ProductName"), std::nullopt);
    EXPECT_EQ(LookUpVersionString(std::span(block.data(), 6), "FileVersion"), std::nullopt);
    // The value cut by the end of the block.
    const auto cut = VersionInfoBytes({{u"FileVersion", u"1.04"}});
    EXPECT_EQ(LookUpVersionString(std::span(cut.data(), cut.size() - 4), "FileVersion"), std::nullopt);
}

TEST(ResourceCursor, Utf16Strings) {
    struct Case {
        // A zero unit ends the string; the last case has none, so the end of the data ends it
        // instead.
        std::vector<uint16_t> units;
        // 0xD83D and 0xDE00 join to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in UTF-8.
        // A half without its partner becomes the replacement character U+FFFD, and the x after it
        // is still read.
        std::string utf8;
    } cases[] = {
        {{'A', 0xE9, 0x20AC, 0}, "A\xc3\xa9\xe2\x82\xac"},
        {{0xD83D, 0xDE00, 0}, "\xf0\x9f\x98\x80"},
        {{0xD83D, 'x', 0}, "\xef\xbf\xbdx"},  // a high half without its low half
        {{0xDE00, 0}, "\xef\xbf\xbd"},
        {{0xD83D}, "\xef\xbf\xbd"},  // and at the very end
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        for (uint16_t u : c.units) {
            bytes.push_back(static_cast<uint8_t>(u));
            bytes.push_back(static_cast<uint8_t>(u >> 8));
        }
        ResourceCursor in(bytes);
        EXPECT_EQ(in.Utf16String(), c.utf8);
    }
}

}  // namespace
