#include "devtools/DebugOverlay.h"

// The overlay's windows are drawn once the tools exist; until then it is never
// initialised, takes no input, opens no dialog and only remembers whether F2
// asked for it.
namespace {
bool g_DebugWindowOpen = false;
}

void DebugOverlayProcessEvent(const SDL_Event&) {}
bool DebugOverlayWantsKeyboard() {
    return false;
}
bool DebugOverlayWantsMouse() {
    return false;
}
void ToggleDebugWindow() {
    g_DebugWindowOpen = !g_DebugWindowOpen;
}
bool IsDebugWindowOpen() {
    return g_DebugWindowOpen;
}
bool RunDevToolFrame() {
    return false;
}
void OpenOriginalDialog(int) {}
