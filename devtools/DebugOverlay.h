#pragma once
// The developer overlay: Dear ImGui drawn over whatever the presenter shows,
// its menu strip along the top edge, the input it keeps from the game and
// the classic tool theme every developer window is drawn under.
#include <cstdint>

#include "render/Presenter.h"

union SDL_Event;
struct SDL_Renderer;

// The overlay as the presenter draws it.
class DebugOverlayPresenter : public PresenterOverlay {
public:
    void Draw(SDL_Renderer* renderer) override;
    void RendererLost(SDL_Renderer* renderer) override;
    bool NeedsPresent() override;
};

// Reads the original dialogs and icon from the executable in the game folder.
void ReadOverlayDialogs(const char* basePath);
// The renderer the overlay drew with is about to be destroyed.
void DebugOverlayRendererLost(SDL_Renderer* renderer);
// Once: the Dear ImGui context and both SDL backends; no settings file.
void InitDebugOverlay(SDL_Renderer* renderer);
// One overlay frame, called inside a present before the frame is shown. An
// idle overlay begins no Dear ImGui frame at all.
void DrawDebugOverlay(SDL_Renderer* renderer);
bool IsDebugOverlayReady();
// While the overlay is active, and once more after it went idle to take its
// last picture off the screen, a frame that would show nothing new is still
// to be presented.
bool DebugOverlayNeedsPresent();
bool IsDebugOverlayActive();
bool IsDebugMenuWanted();
bool IsPointerInMenuStrip();
float DebugMenuBarHeight();

// Hands an SDL event to the overlay once it is initialised; never consumes it.
void DebugOverlayProcessEvent(const SDL_Event& event);
// The overlay or an open developer tool takes keyboard or mouse input this frame.
bool DebugOverlayWantsKeyboard();
bool DebugOverlayWantsMouse();
// Opens or closes the debug window (F2).
void ToggleDebugWindow();
bool IsDebugWindowOpen();
// Opens the rebuilt original dialog with that id.
void OpenOriginalDialog(int id);

// The classic grey tool theme for as long as the scope lives. Whatever way the
// code that made it leaves, the scope pops exactly what it pushed.
class ImGuiThemeScope {
public:
    ImGuiThemeScope();
    ~ImGuiThemeScope();
    ImGuiThemeScope(const ImGuiThemeScope&) = delete;
    ImGuiThemeScope& operator=(const ImGuiThemeScope&) = delete;

    int StyleVarCount() const { return styleVarCount; }
    int ColourCount() const { return colourCount; }

private:
    int styleVarCount = 0;
    int colourCount = 0;
};

// Ten debug text lines that the software renderer can fill.
struct DebugTextRing {
    static constexpr int kLines = 10;
    static constexpr int kLineChars = 150;
    char lines[kLines][kLineChars] = {};
    int32_t lengths[kLines] = {};
    uint16_t next = 0;
};
extern DebugTextRing g_DebugTextRing;
// Lines longer than the ring's 150 characters are cut to them.
void AddDebugTextLine(const char* text, int length);
void ShowLightDebugText();
