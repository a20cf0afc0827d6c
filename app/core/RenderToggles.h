#pragma once
// The rendering switches that a menu command, an in-match key or the developer
// window flips, kept in one plain place: the renderers read them every frame,
// and every layer may change them.
#include <cstdint>

struct RenderToggles {
    // Set by the graphics start-up when the texture-mapping library loaded.
    bool textureLibraryLoaded = false;
    // Models drawn with their texture maps.
    uint8_t textureMapping = 0;
    // The library's two options, shown as check marks by the menu.
    int32_t textureOptions[2] = {0, 0};
    // The software renderer relights the drome in its next frame.
    bool relightDrome = true;
    // The GPU path draws the drome textured ("Misc" "DromeTextured").
    int32_t dromeTextured = 1;
};
extern RenderToggles g_RenderToggles;

// Menu commands: 142 texture mapping (the drome is relit), 156 and 157 the
// library's options. The new value; 0, with nothing changed, without the
// library or for another command.
constexpr int kToggleTextureMapping = 142;
constexpr int kToggleTextureOption1 = 156;
constexpr int kToggleTextureOption2 = 157;
int ToggleRenderOption(int command);

// Keeps the drome's texturing and, once the options file exists, writes it there.
int StoreDromeTextured(int on);
