#include "app/shell/Splash.h"

#include "app/core/GameClock.h"
#include "app/shell/Events.h"
#include "frontend/Screen.h"
#include "render/Bitmap.h"

int g_SplashIndex = 0;
int32_t g_SplashStartMs = 0;

namespace {
constexpr const char* kSplashBitmaps[] = {"SPLASHKV", "SPLASHPN", "TRLOGO"};
constexpr int kSplashCount = 3;
constexpr int32_t kSplashMs = 3000;
}  // namespace

void AdvanceSplash() {
    ++g_SplashIndex;
    if (g_SplashIndex > kSplashCount) {
        g_SplashIndex = 0;
        RedrawExposedWindow();
        return;
    }
    ClearFrontEndFrame();
    if (DrawBitmapScreen(kSplashBitmaps[g_SplashIndex - 1])) PresentFrontEnd();
    g_SplashStartMs = GetGameTimeMs();
}

bool UpdateSplash() {
    if (g_SplashIndex == 0) return false;
    if (GetGameTimeMs() - g_SplashStartMs < kSplashMs) {
        PresentFrontEnd();
    } else {
        AdvanceSplash();
    }
    WaitForNextFrame();
    return true;
}
