/*
 * Draws the front end's placeholder art in memory and writes it as 24-bit bitmaps. MenuArt is the
 * canvas: its shapes, letters and copies end in Put, which drops whatever falls outside the
 * picture, so the other methods need no bounds checks. Letters come from a small built-in glyph
 * table. WriteSampleFrontEnd makes the art folder first and then fills it with the screens, panel
 * frames and cards, while the other free functions write a single picture into a folder the caller
 * names.
 */
#include "tools/writers/SampleFrontEnd.h"

#include <cctype>
#include <string>
#include <vector>

#include "tools/writers/BitmapWriter.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

// 3 x 5 glyphs, one row a digit of three bits (left bit first).
const char* Glyph(char c) {
    // Lower case is folded to upper. The cast matters because toupper is undefined for negative
    // values, which a plain char above 127 can have. A character without a glyph comes out blank
    // but still takes its place in the line. As an example, 'A' is 25775: 010, 101, 111, 111, 101.
    switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'A':
            return "25775";
        case 'B':
            return "67576";
        case 'C':
            return "74447";
        case 'D':
            return "65556";
        case 'E':
            return "74647";
        case 'F':
            return "74644";
        case 'G':
            return "74557";
        case 'H':
            return "55755";
        case 'I':
            return "72227";
        case 'J':
            return "11157";
        case 'K':
            return "55655";
        case 'L':
            return "44447";
        case 'M':
            return "57755";
        case 'N':
            return "65555";
        case 'O':
            return "75557";
        case 'P':
            return "75744";
        case 'Q':
            return "75573";
        case 'R':
            return "75765";
        case 'S':
            return "74717";
        case 'T':
            return "72222";
        case 'U':
            return "55557";
        case 'V':
            return "55552";
        case 'W':
            return "55775";
        case 'X':
            return "55255";
        case 'Y':
            return "55222";
        case 'Z':
            return "71247";
        case '0':
            return "75557";
        case '1':
            return "26222";
        case '2':
            return "71747";
        case '3':
            return "71717";
        case '4':
            return "55711";
        case '5':
            return "74717";
        case '6':
            return "74757";
        case '7':
            return "71111";
        case '8':
            return "75757";
        case '9':
            return "75711";
        default:
            return "00000";
    }
}

using Picture = MenuArt;

// The pixels are 0x00RRGGBB and are turned into stored 24-bit rows before the file is put
// together. The name comes without an extension.
void Save(const fs::path& art, const std::string& name, const Picture& p) {
    BmpLayout layout;
    layout.width = p.width;
    layout.height = p.height;
    layout.bitCount = 24;
    layout.pixels = StoreRows(p.pixels, p.width, p.height, 24, false);
    auto bytes = WriteBmp(layout);
    WriteFileBytes(art / (name + ".bmp"), bytes.data(), bytes.size());
}

// A labelled picture that fits its name into its size.
void Labelled(const fs::path& art, const std::string& name, int w, int h, uint32_t colour,
              const std::string& label) {
    Picture p(w, h, colour);
    p.Border(0xFFFFFF);
    // Finds the largest scale up to 8 at which the label, 4 columns a letter and 5 rows high, fits
    // with 4 pixels to spare. "1data1" on 104 by 118 stops at 4, as 4 * 24 + 4 = 100 fits and 124
    // does not; "4gamcl1" on 434 by 39 is held to 7 by its height. A label too long even for scale
    // 1 is cut off at the right edge.
    int scale = 1;
    while ((scale + 1) * 4 * int(label.size()) + 4 <= w && (scale + 1) * 5 + 4 <= h && scale < 8) ++scale;
    p.Text(label, 3, (h - 5 * scale) / 2, scale, 0xFFFFFF);
    Save(art, name, p);
}

uint32_t Hue(int i) {
    // Eight colours in rotation; the index must not be negative.
    const uint32_t hues[] = {0x3060A0, 0xA04030, 0x30905A, 0x9A7A20, 0x7040A0, 0x208C8C, 0x8C2C6C, 0x5A5A5A};
    return hues[i % 8];
}

}  // namespace

void WriteTextPicture(const fs::path& art, const std::string& name, int width, int height, uint32_t colour,
                      const std::vector<PictureText>& texts) {
    MenuArt p(width, height, colour);
    // Later texts are drawn over earlier ones where they meet.
    for (const PictureText& t : texts) p.Text(t.text, t.x, t.y, t.scale, 0xFFFFFF);
    p.Save(art, name);
}

// The width is widened before the multiplication, so that the product is not formed in int.
MenuArt::MenuArt(int w, int h, uint32_t colour) : width(w), height(h), pixels(size_t(w) * h, colour) {}

void MenuArt::Put(int x, int y, uint32_t c) {
    // Pixels outside the picture are dropped silently, which lets callers draw partly or wholly
    // past an edge.
    if (x >= 0 && x < width && y >= 0 && y < height) pixels[size_t(y) * width + x] = c;
}

void MenuArt::Fill(int x, int y, int w, int h, uint32_t c) {
    // The right and bottom ends are exclusive, so a width or height of zero or less draws nothing.
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) Put(xx, yy, c);
}

void MenuArt::Outline(int x, int y, int w, int h, int thickness, uint32_t c) {
    // The four strips lie inside the rectangle, so an outline of the full picture stays visible at
    // any thickness.
    Fill(x, y, w, thickness, c);
    Fill(x, y + h - thickness, w, thickness, c);
    Fill(x, y, thickness, h, c);
    Fill(x + w - thickness, y, thickness, h, c);
}

void MenuArt::Text(const std::string& text, int x, int y, int scale, uint32_t colour) {
    // The first pass draws the whole text in black, one pixel right and down whatever the scale;
    // the second lays the coloured letters over it. In the other order the shadow would eat into
    // the letters.
    for (int pass = 0; pass < 2; ++pass) {
        const int d = pass == 0 ? 1 : 0;
        const uint32_t c = pass == 0 ? 0x000000 : colour;
        for (size_t i = 0; i < text.size(); ++i) {
            // Each digit holds three columns, the highest bit leftmost: 6 is 110 and lights the
            // first two. A letter takes 4 columns, the fourth being the gap.
            const char* g = Glyph(text[i]);
            for (int r = 0; r < 5; ++r)
                for (int b = 0; b < 3; ++b)
                    if ((g[r] - '0') >> (2 - b) & 1)
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                Put(x + d + (int(i) * 4 + b) * scale + dx, y + d + r * scale + dy, c);
        }
    }
}

void MenuArt::CentredText(const std::string& text, int centreX, int y, int scale, uint32_t colour) {
    // The gap after the last letter is not counted. "PAUSE" at scale 4 is 19 * 4 = 76 pixels wide
    // and starts 38 left of the centre.
    Text(text, centreX - (int(text.size()) * 4 - 1) * scale / 2, y, scale, colour);
}

void MenuArt::Border(uint32_t c) {
    Outline(0, 0, width, height, 1, c);
}

void MenuArt::Blit(const MenuArt& other, int x, int y) {
    // Copies every pixel, black included; there is no transparent colour.
    for (int yy = 0; yy < other.height; ++yy)
        for (int xx = 0; xx < other.width; ++xx)
            Put(x + xx, y + yy, other.pixels[size_t(yy) * other.width + xx]);
}

void MenuArt::Save(const fs::path& art, const std::string& name) const {
    // The qualification is needed, since a plain Save would find this member rather than the free
    // function.
    writers::Save(art, name, *this);
}

void WriteMenuScreen(const fs::path& art, const std::string& name, uint32_t colour,
                     const std::string& title) {
    // A title letter takes 32 pixels at scale 8, so a title of more than 19 letters runs off the
    // right edge.
    Picture p(640, 480, colour);
    p.Text(title, 40, 40, 8, 0xFFE060);
    p.Text(name, 40, 420, 4, 0xC0C0C0);
    Save(art, name, p);
}

void WriteSampleFrontEnd(const fs::path& root) {
    const fs::path art = root / "Data" / "assets8";
    fs::create_directories(art);

    const char* menus[3][2] = {{"escape1", "PAUSE FULL"}, {"escape2", "PAUSE"}, {"escape3", "PAUSE NO SAVE"}};
    // Each step adds 16 to red and to blue, giving 0x202840, 0x302850 and 0x402860, without a
    // carry into the next channel.
    for (int i = 0; i < 3; ++i) WriteMenuScreen(art, menus[i][0], 0x202840 + i * 0x100010, menus[i][1]);

    Picture frame(640, 480, 0x181C28);
    frame.Text("SETUP FRAME HVIEWL", 20, 150, 6, 0x808890);
    Save(art, "Hviewl", frame);

    // The panels roll in through seven frames each; every frame carries its name.
    struct Panel {
        const char* prefix;
        int width, height;
        std::vector<std::string> names;
    };
    const Panel panels[] = {
        {"1", 104, 118, {"1data1", "1data2", "1data3", "1data4", "1data5", "1gray6"}},
        {"2",
         536,
         52,
         {"2five1", "2five2", "2five3", "2five4", "2five5", "2gray6", "2three1", "2three2", "2three3",
          "2three4", "2three5"}},
        {"3", 100, 90, {"3gray3", "3gray4", "3gray5", "3gray6", "3game1", "3game2"}},
        {"4",
         434,
         39,
         {"4gray3", "4gray4", "4gray5", "4gray6", "4stat1", "4stat2", "4stat3", "4gamgr3", "4gamgr4",
          "4gamgr5", "4gamcl1", "4gamcl2", "4gamcl3"}},
    };
    // The count runs on across the panels instead of starting again, so the second group begins
    // with the seventh colour.
    int n = 0;
    for (const Panel& panel : panels)
        for (const std::string& name : panel.names)
            Labelled(art, name, panel.width, panel.height, Hue(n++), name);

    const char* cards[] = {"Chiplcd", "Houplcd", "Jamplcd", "Vegplcd", "Lndplcd", "Losplcd", "Mosplcd",
                           "Munplcd", "Nemplcd", "Newplcd", "Seaplcd", "Tokplcd", "Torplcd", "Warplcd"};
    // Colours repeat after eight cards, so cards 0 and 8 look alike but for the name. The bound
    // must match the length of the list.
    for (int i = 0; i < 14; ++i) Labelled(art, cards[i], 120, 90, Hue(i + 3), cards[i]);
}

}  // namespace writers

namespace writers {

void WriteLabelledPicture(const fs::path& art, const std::string& name, int width, int height,
                          uint32_t colour, const std::string& label) {
    // Opens the file-local Labelled to other writers.
    Labelled(art, name, width, height, colour, label);
}

}  // namespace writers
