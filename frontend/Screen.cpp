#include "frontend/Screen.h"

#include <cstring>

#include "app/core/GameSingletons.h"
#include "render/Palette.h"
#include "render/Presenter.h"

namespace {
void PresentFrontEnd() {
    PresentArgbFrame(FrontEndFrameBuffer, kFrontEndWidth * 4, kFrontEndWidth, kFrontEndHeight);
}
}  // namespace

void CreateBitmapCache() {
    g_GameSingletons[GameSingletons::BitmapCache].Reset(new FrontEndBitmapCache{});
}

Screen::Screen() {
    CreateBitmapCache();
}
Screen::~Screen() = default;

void Screen::RouteKey(int, int, int) {}
void Screen::RouteMouse(int, int, int, int) {}
void Screen::Tick() {}

void Screen::Draw() {
    m_fullRedraw = false;
    PresentFrontEnd();
}

void Screen::Refresh() {
    m_fullRedraw = true;
    Draw();
}

void ClearFrontEndFrame() {
    std::memset(FrontEndFrameBuffer, 0, sizeof FrontEndFrameBuffer);
    PresentFrontEnd();
}

bool InitPaletteAndGamepads() {
    if (CGPalette* palette = g_GameSingletons[GameSingletons::Palette].Get<CGPalette>()) palette->Activate(3);
    return true;
}
