#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace writers {

// The menu art the front-end screens name: the pause menus' backgrounds, the
// set-up screens' frame with its panels, and the team cards. Each picture is a
// colour of its own with its name written on it, so that a person can tell
// which screen and which widget is which.
void WriteSampleFrontEnd(const std::filesystem::path& root);

// A 24-bit picture being drawn, with the front end's small block letters.
struct MenuArt {
    int width, height;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
    MenuArt(int w, int h, uint32_t colour);
    void Put(int x, int y, uint32_t colour);
    void Fill(int x, int y, int w, int h, uint32_t colour);
    void Outline(int x, int y, int w, int h, int thickness, uint32_t colour);
    // Glyphs 3 x 5 of scale pixels, 4 x scale apart, with a dark shadow.
    void Text(const std::string& text, int x, int y, int scale, uint32_t colour);
    void CentredText(const std::string& text, int centreX, int y, int scale, uint32_t colour);
    void Border(uint32_t colour);
    void Blit(const MenuArt& other, int x, int y);
    // As name.bmp in the folder art.
    void Save(const std::filesystem::path& art, const std::string& name) const;
};

// One picture of a colour (0x00RRGGBB) with a white border and the label
// written as large as it fits, saved as name.bmp in the folder art.
void WriteLabelledPicture(const std::filesystem::path& art, const std::string& name, int width, int height,
                          uint32_t colour, const std::string& label);
// A picture of a colour with texts at their places, in glyphs of scale pixels.
struct PictureText {
    int x, y, scale;
    std::string text;
};
void WriteTextPicture(const std::filesystem::path& art, const std::string& name, int width, int height,
                      uint32_t colour, const std::vector<PictureText>& texts);
// A 640 x 480 screen picture of one colour with its title and its name.
void WriteMenuScreen(const std::filesystem::path& art, const std::string& name, uint32_t colour,
                     const std::string& title);

}  // namespace writers
