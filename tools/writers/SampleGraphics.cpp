/*
 * Makes the sample's palette, splash screens, front-end pictures, a plate texture and controller
 * prompts by computing their pixels, and packs them into several image formats so that different
 * loading paths have something to read. Indexed pictures are painted as palette indices by a
 * function of x and y, get their words drawn over them, and are then encoded with the colours of
 * SamplePaletteColours. True-colour pictures are painted as 0x00RRGGBB directly.
 * WriteSampleGraphics writes its files below the given root, whereas ControllerPromptImages
 * touches no disk and returns names with PNG bytes.
 */
#include "tools/writers/SampleGraphics.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <string>

#include "tools/writers/BitmapWriter.h"
#include "tools/writers/PaletteWriter.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

// Indexed and Letters assume this size, so a picture of another size cannot go through them.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

uint32_t Rgb(double r, double g, double b) {
    // The clamp comes before the shifts; a value above 255 would otherwise spill into the
    // neighbouring channel.
    auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0), 255.0))); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

uint32_t Shade(uint32_t hue, double f) {
    // Scales the three channels alike, so the hue holds until a channel reaches 255.
    // Shade(0xA0B4C8, 0.45) gives 72, 81, 90, that is 0x48515A.
    return Rgb(((hue >> 16) & 255) * f, ((hue >> 8) & 255) * f, (hue & 255) * f);
}

// A 5 x 7 block letter for the few words the pictures carry.
const char* Letter(char c) {
    // Seven rows of five characters run together without breaks, so row r, column c is at r * 5 +
    // c and a string must be exactly 35 long. Lower case and letters not listed here come out
    // blank; a new word may need new letters.
    switch (c) {
        case 'A':
            return " ### #   ##   #######   ##   ##   #";
        case 'B':
            return "#### #   ##   ##### #   ##   ##### ";
        case 'L':
            return "#    #    #    #    #    #    #####";
        case 'E':
            return "######    #    #### #    #    #####";
        case 'N':
            return "#   ###  ## # ##  ###   ##   ##   #";
        case 'O':
            return " ### #   ##   ##   ##   ##   # ### ";
        case 'P':
            return "#### #   ##   ##### #    #    #    ";
        case 'R':
            return "#### #   ##   ##### # #  #  # #   #";
        case 'S':
            return " #####    #     ###     #    ##### ";
        case 'T':
            return "#####  #    #    #    #    #    #  ";
        case 'V':
            return "#   ##   ##   ##   ##   # # #   #  ";
        case 'X':
            return "#   ##   # # #   #   # # #   ##   #";
        case 'Y':
            return "#   ##   # # #   #    #    #    #  ";
        default:
            return "                                   ";
    }
}

template <class Plot>
void DrawWord(const char* word, int x, int y, int scale, Plot plot) {
    // Calls plot once for each lit pixel and checks no bounds itself, so plot has to clip unless
    // the word is known to fit. A letter advances 6 columns, five for the glyph and one for the
    // gap.
    for (int i = 0; word[i]; ++i) {
        const char* glyph = Letter(word[i]);
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (glyph[r * 5 + c] == '#')
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            plot(x + (i * 6 + c) * scale + dx, y + r * scale + dy);
    }
}

int WordWidth(const char* word, int scale) {
    int n = 0;
    while (word[n]) ++n;
    // Leaves out the gap after the last letter, which would push a centred word to the left.
    // "TORVANE" at scale 10 is 41 * 10 = 410 wide and so starts at x = 115.
    return (n * 6 - 1) * scale;
}

// Takes a plain function pointer, so a lambda passed here must not capture anything. Rows run
// top-down.
std::vector<uint8_t> Indexed(uint8_t (*pixel)(int x, int y)) {
    std::vector<uint8_t> out(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) out[size_t(y) * kWidth + x] = pixel(x, y);
    return out;
}

void Letters(std::vector<uint8_t>& picture, const char* word, int y, int scale, uint8_t index) {
    DrawWord(word, (kWidth - WordWidth(word, scale)) / 2, y, scale, [&](int x, int yy) {
        if (x >= 0 && x < kWidth && yy >= 0 && yy < kHeight) picture[size_t(yy) * kWidth + x] = index;
    });
}

std::vector<uint32_t> Widen(const std::vector<uint8_t>& indices) {
    // StoreRows takes 32-bit pixels at every depth, so indices are widened one to one, not looked
    // up as colours.
    return std::vector<uint32_t>(indices.begin(), indices.end());
}

}  // namespace

std::vector<uint32_t> SamplePaletteColours() {
    std::vector<uint32_t> colours(256, 0);
    const uint32_t basics[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) colours[i] = basics[i];
    // A grey ramp from black at 16 to white at 31.
    for (int i = 16; i < 32; ++i) colours[i] = Shade(0xFFFFFF, (i - 16) / 15.0);
    // The large ramps: the drome's floor (32), ends (48) and sides (80), the
    // dromers' skin (64), the goals and ramps (96) and a spare (112). The
    // drome is lit on a steep curve that keeps most of its facets in the
    // lower half of a ramp, so its ramps start from a light shade.
    struct Ramp {
        uint32_t hue;
        double darkest;
    };
    // Ramp r starts at 32 + 16 * r and climbs evenly from its darkest share of the hue to the full
    // hue at its last entry, so 47 is the plain 0xA0B4C8. The six fill 32 to 127.
    const Ramp large[6] = {{0xA0B4C8, 0.45}, {0xA8C0E0, 0.45}, {0xE0A880, 0.3},
                           {0xB4C4DC, 0.45}, {0x9040C0, 0.2},  {0x20B0B0, 0.2}};
    for (int r = 0; r < 6; ++r)
        for (int s = 0; s < 16; ++s)
            colours[32 + r * 16 + s] =
                Shade(large[r].hue, large[r].darkest + (1 - large[r].darkest) * s / 15.0);
    // The small ramps. The home side wears 128 and 136, gold with navy trim;
    // the away side's models move them by 32, to red with white trim. The rok
    // is the only magenta (200).
    const uint32_t small[14] = {0xF0C020, 0x203080, 0x60A0E0, 0xE06090, 0xE02828, 0xF0F0F0, 0xE0E0E0,
                                0x902020, 0x2040B0, 0xFF30E0, 0xC08040, 0x6050A0, 0xF0A0A0, 0x90A050};
    for (int r = 0; r < 14; ++r)
        for (int s = 0; s < 8; ++s) colours[128 + r * 8 + s] = Shade(small[r], 0.3 + 0.7 * s / 7.0);
    // Counts from 1/16 to 16/16, so the ramp has no black and 255 is the full warm white that the
    // splash words use.
    for (int i = 240; i < 256; ++i) colours[i] = Shade(0xFFF0D0, (i - 239) / 16.0);
    return colours;
}

void WriteSampleGraphics(const fs::path& root) {
    const fs::path data = root / "Data";
    const fs::path art = data / "assets8";
    const auto colours = SamplePaletteColours();
    // The name given inside must match that of the GIF written just after.
    WriteFileText(data / "Custom.pal", WriteCustomPal("Palette.gif", 0x303, 1, DefaultPaletteRanges()));
    const auto gif = WriteGif(colours, 8);
    WriteFileBytes(data / "Palette.gif", gif.data(), gif.size());

    // First splash: run-length compressed, a night sky over the drome's ring.
    auto first = Indexed([](int x, int y) -> uint8_t {
        // Distance in an ellipse centred on (320, 300), scaled so that d = 1 lies 260 pixels to
        // the side and 120 up or down.
        const double dx = (x - 320) / 260.0, dy = (y - 300) / 120.0;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > 0.86 && d < 1.0)
            return static_cast<uint8_t>(80 + 4 + int((1.0 - std::fabs(d - 0.93) / 0.07) * 11));
        // Inside the ring, whole-number division makes flat bands: y = 300 gives 66 + 3 = 69.
        if (d <= 0.86) return static_cast<uint8_t>(64 + 2 + int(y * 6 / kHeight));
        // The sky runs from 43 in the top row down to 32 in the bottom one, within the ramp that
        // starts at 32.
        return static_cast<uint8_t>(32 + (kHeight - 1 - y) * 12 / kHeight);
    });
    // The words go in before the encoding, because they are written into the plain indices.
    // "TORVANE" covers rows 60 to 129, so the second word at 150 clears it.
    Letters(first, "TORVANE", 60, 10, 255);
    Letters(first, "YRRA", 150, 6, 47);
    // Compression 1 is BI_RLE8, so the pixel bytes must come from the matching encoder.
    BmpLayout splash1{kWidth, kHeight, 8, 1, colours, EncodeRle8(first, kWidth, kHeight)};
    auto file = WriteBmp(splash1);
    WriteFileBytes(art / "SPLASHKV.bmp", file.data(), file.size());

    // Second splash: the packed form over a plain bitmap without its file header.
    auto second = Indexed([](int x, int y) -> uint8_t {
        // Diagonal bands 40 pixels wide along x + y. Odd ones take 98 to 103 from left to right,
        // even ones 176 to 183 from top to bottom, so both stay within a single ramp.
        return static_cast<uint8_t>(((x + y) / 40) % 2 ? 96 + 2 + (x * 6 / kWidth) : 176 + (y * 8 / kHeight));
    });
    Letters(second, "PRESENTS", 200, 8, 255);
    BmpLayout splash2{kWidth, kHeight, 8, 0, colours, StoreRows(Widen(second), kWidth, kHeight, 8, false)};
    // Must be cleared before WriteBmp runs, as the packer is given the finished bytes. The result
    // still ends in .bmp, so the extension does not tell its form.
    splash2.fileHeader = false;
    file = PackQzt1(WriteBmp(splash2));
    WriteFileBytes(art / "SPLASHPN.bmp", file.data(), file.size());

    // Third: 24 bits a pixel.
    std::vector<uint32_t> logo(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // 400 is the distance from the centre to a corner, so r goes from 0 to 1: the centre
            // is (220, 150, 120) and the corner (40, 60, 220).
            const double r = std::hypot(x - 320.0, y - 240.0) / 400.0;
            logo[size_t(y) * kWidth + x] = Rgb(40 + 180 * (1 - r), 60 + 90 * (1 - r), 120 + 100 * r);
        }
    // The plot here has no bounds check and relies on the word fitting: at scale 14 it is 322 wide
    // and covers x 159 to 480 and y 190 to 287. A longer word or larger scale needs a check.
    DrawWord("YRRA", (kWidth - WordWidth("YRRA", 14)) / 2, 190, 14,
             [&](int x, int y) { logo[size_t(y) * kWidth + x] = 0xFFF0D0; });
    BmpLayout splash3{kWidth, kHeight, 24, 0, {}, StoreRows(logo, kWidth, kHeight, 24, false)};
    file = WriteBmp(splash3);
    WriteFileBytes(art / "TRLOGO.bmp", file.data(), file.size());

    // Front-end pictures: 4 bits without the file header, RLE4, and a JPEG.
    auto lobby =
        Indexed([](int x, int y) -> uint8_t { return static_cast<uint8_t>(((x / 80) + (y / 60)) % 16); });
    // The tiles' indices reach 7 + 7 = 14 at most, which leaves 15, white, to the word alone.
    Letters(lobby, "ENTRY", 40, 6, 15);
    // Four bits can address 16 colours, so just the basic ones at the start of the palette go
    // along, and the picture may not use an index above 15.
    BmpLayout lobbySpec{kWidth,
                        kHeight,
                        4,
                        0,
                        std::vector<uint32_t>(colours.begin(), colours.begin() + 16),
                        StoreRows(Widen(lobby), kWidth, kHeight, 4, false)};
    lobbySpec.fileHeader = false;
    file = WriteBmp(lobbySpec);
    WriteFileBytes(art / "Lobby.bmp", file.data(), file.size());

    // Three flat areas, 4 and 5 side by side above and 9 below, make long runs for the encoder.
    // Compression 2 further down is BI_RLE4.
    auto play = Indexed(
        [](int x, int y) -> uint8_t { return static_cast<uint8_t>(y < 240 ? 4 + x / 320 : 8 + y / 240); });
    BmpLayout playSpec{kWidth,
                       kHeight,
                       4,
                       2,
                       std::vector<uint32_t>(colours.begin(), colours.begin() + 16),
                       EncodeRle4(play, kWidth, kHeight)};
    file = WriteBmp(playSpec);
    WriteFileBytes(art / "playbkg.bmp", file.data(), file.size());

    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = rgb.data() + (size_t(y) * kWidth + x) * 3;
            // Red grows to the right and green downwards; x = 639 gives 254, so the product never
            // passes a byte.
            p[0] = static_cast<uint8_t>(x * 255 / kWidth);
            p[1] = static_cast<uint8_t>(y * 255 / kHeight);
            p[2] = 128;
        }
    const std::vector<uint8_t> jpeg = EncodeJpegRgb(rgb, kWidth, kHeight, 90);
    WriteFileBytes(art / "Lounge.jpg", jpeg.data(), jpeg.size());

    // A model texture no material names, for the image browser: riveted plate.
    constexpr int kPlate = 64;
    std::vector<uint32_t> plate(size_t(kPlate) * kPlate);
    for (int y = 0; y < kPlate; ++y)
        for (int x = 0; x < kPlate; ++x) {
            // A rivet of radius 2.5 around (4, 4) in every 32-pixel cell, four on the plate. The
            // pattern repeats without a seam for the rivets when the texture is tiled.
            const bool rivet = std::hypot((x % 32) - 4.0, (y % 32) - 4.0) < 2.5;
            // The remainder runs from 0 to 10, so the plate's brightness stays between 0.85 and 1.
            const double grain = 0.85 + 0.15 * ((x * 7 + y * 3) % 11) / 10.0;
            plate[size_t(y) * kPlate + x] = rivet ? 0xE0E0E8 : Rgb(110 * grain, 118 * grain, 130 * grain);
        }
    BmpLayout plateSpec{kPlate, kPlate, 24, 0, {}, StoreRows(plate, kPlate, kPlate, 24, false)};
    file = WriteBmp(plateSpec);
    WriteFileBytes(data / "Textures" / "STEELPLT.bmp", file.data(), file.size());
}

namespace {

// The encoders' writer: each piece of the file goes after the last.
void AppendEncoded(void* context, void* data, int size) {
    // The encoder may call this many times for one file; context is the vector the caller passed
    // in, which must outlive the encoding call.
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), p, p + size);
}

}  // namespace

std::vector<uint8_t> EncodeJpegRgb(const std::vector<uint8_t>& rgb, int width, int height, int quality) {
    std::vector<uint8_t> out;
    // Three bytes a pixel with no padding between rows, so rgb must hold width * height * 3 bytes;
    // its size is not checked.
    stbi_write_jpg_to_func(AppendEncoded, &out, width, height, 3, rgb.data(), quality);
    return out;
}

std::vector<uint8_t> EncodePngRgba(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> out;
    // The last argument is the distance between rows in bytes, here rows of four-byte pixels
    // without padding. The alpha channel is kept.
    stbi_write_png_to_func(AppendEncoded, &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

}  // namespace writers

namespace writers {

namespace {

// The face of one prompt: a disc of the button's colour with a label, a
// shoulder or trigger plate, or a pad or stick with the arrow of its direction.
enum class PromptShape { kButton, kPlate, kPad, kStick };

// A label and an arrow exclude each other: with a label the direction is ignored, and without one
// the direction must be a single step along one axis.
struct PromptFace {
    const char* file;
    PromptShape shape;
    const char* label;
    uint32_t colour;
    int dx, dy;  // the arrow's direction, for pads and sticks
};

constexpr int kPromptSize = 64;

std::vector<uint8_t> DrawPrompt(const PromptFace& face) {
    constexpr int n = kPromptSize;
    // Starts fully transparent; plot alone sets alpha, so whatever the face does not cover stays
    // clear.
    std::vector<uint8_t> rgba(size_t(n) * n * 4, 0);
    auto plot = [&](int x, int y, uint32_t rgb) {
        if (x < 0 || y < 0 || x >= n || y >= n) return;
        uint8_t* p = rgba.data() + (size_t(y) * n + x) * 4;
        p[0] = static_cast<uint8_t>(rgb >> 16);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb);
        p[3] = 255;
    };
    // 31.5, the middle between pixels 31 and 32, which keeps the shapes symmetric.
    const double c = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy);
            bool inside = false;
            switch (face.shape) {
                case PromptShape::kButton:
                case PromptShape::kStick:
                    inside = r <= c;
                    break;
                case PromptShape::kPlate:
                    // The full width but 0.6 of the height: rows 13 to 50.
                    inside = std::fabs(dx) <= c && std::fabs(dy) <= c * 0.6;
                    break;
                case PromptShape::kPad:
                    // A cross from two bars, each 20 pixels thick, since distances from the centre
                    // fall on halves and 9.5 is the last below 10.4.
                    inside = (std::fabs(dx) <= c * 0.33 || std::fabs(dy) <= c * 0.33) && r <= c * 1.05;
                    break;
            }
            // A darker rim, lit from the top left.
            if (inside) plot(x, y, Shade(face.colour, r > c - 3 ? 0.55 : 1.0 - 0.25 * (dx + dy) / (2 * c)));
        }
    const uint32_t ink = 0xF0F0F0;
    if (face.label) {
        // A second letter brings the scale down from 6 to 4: two letters at 6 would be 11 * 6 = 66
        // wide, more than the 64-pixel image, and at 4 they take 44. The label must not be empty.
        const int scale = face.label[1] ? 4 : 6;
        DrawWord(face.label, (n - WordWidth(face.label, scale)) / 2, (n - 7 * scale) / 2, scale,
                 [&](int x, int y) { plot(x, y, ink); });
    } else {
        // An arrow from the centre along (dx, dy): a triangle whose tip lies near the edge.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Splits the offset from the centre into a part along the arrow and a part across
                // it. For up, (0, -1), along is positive above the centre. The allowed width
                // shrinks to nothing at 0.85 * c, about 27 pixels out, which forms the tip.
                const double along = (x - c) * face.dx + (y - c) * face.dy;
                const double across = std::fabs((x - c) * face.dy - (y - c) * face.dx);
                if (along > 2 && along < c * 0.85 && across < (c * 0.85 - along) * 0.7) plot(x, y, ink);
            }
    }
    return EncodePngRgba(rgba, n, n);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> ControllerPromptImages() {
    // Each row gives either a label with a zero direction or a null label with a direction. A null
    // label with a zero direction would draw no arrow, because along would be 0 everywhere.
    static const PromptFace kFaces[] = {
        {"xbox_button_color_a.png", PromptShape::kButton, "A", 0x3C9A3C, 0, 0},
        {"xbox_button_color_b.png", PromptShape::kButton, "B", 0xB83232, 0, 0},
        {"xbox_button_color_x.png", PromptShape::kButton, "X", 0x3264C8, 0, 0},
        {"xbox_button_color_y.png", PromptShape::kButton, "Y", 0xC8A028, 0, 0},
        {"xbox_lb.png", PromptShape::kPlate, "LB", 0x505A64, 0, 0},
        {"xbox_rb.png", PromptShape::kPlate, "RB", 0x505A64, 0, 0},
        {"xbox_lt.png", PromptShape::kPlate, "LT", 0x3C4650, 0, 0},
        {"xbox_rt.png", PromptShape::kPlate, "RT", 0x3C4650, 0, 0},
        {"xbox_dpad_up.png", PromptShape::kPad, nullptr, 0x46505A, 0, -1},
        {"xbox_dpad_down.png", PromptShape::kPad, nullptr, 0x46505A, 0, 1},
        {"xbox_dpad_left.png", PromptShape::kPad, nullptr, 0x46505A, -1, 0},
        {"xbox_dpad_right.png", PromptShape::kPad, nullptr, 0x46505A, 1, 0},
        {"xbox_button_back.png", PromptShape::kButton, nullptr, 0x5A5A64, -1, 0},
        {"xbox_button_start.png", PromptShape::kButton, nullptr, 0x5A5A64, 1, 0},
        {"xbox_stick_l_up.png", PromptShape::kStick, nullptr, 0x32373C, 0, -1},
        {"xbox_stick_l_down.png", PromptShape::kStick, nullptr, 0x32373C, 0, 1},
        {"xbox_stick_l_left.png", PromptShape::kStick, nullptr, 0x32373C, -1, 0},
        {"xbox_stick_l_right.png", PromptShape::kStick, nullptr, 0x32373C, 1, 0},
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> images;
    // The images come in table order, drawn afresh on each call, under names with forward slashes.
    for (const PromptFace& face : kFaces)
        images.emplace_back(std::string("prompts/") + face.file, DrawPrompt(face));
    return images;
}

}  // namespace writers
