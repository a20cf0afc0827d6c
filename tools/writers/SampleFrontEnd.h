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
