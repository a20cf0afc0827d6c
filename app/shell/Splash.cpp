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

// The splash picture still being decoded, else null.
DIBitmap* g_PendingSplash = nullptr;

void DropPendingSplash() {
    FreeBitmap(g_PendingSplash);
    g_PendingSplash = nullptr;
}

// The picture's time on screen starts when it is drawn, so that one decoded
// late is shown as long as the others.
void ShowSplashPicture(DIBitmap* picture) {
    if (picture->width > 0) {
        BlitBitmap(0, 0, picture->width, picture->height, picture, 0, 0);
        PresentFrontEnd();
    }
    FreeBitmap(picture);
    g_SplashStartMs = GetGameTimeMs();
}
}  // namespace

void AdvanceSplash() {
    DropPendingSplash();
    ++g_SplashIndex;
    if (g_SplashIndex > kSplashCount) {
        g_SplashIndex = 0;
        RedrawExposedWindow();
        return;
    }
    ClearFrontEndFrame();
    g_SplashStartMs = GetGameTimeMs();
    DIBitmap* picture = LoadBitmapInBackground(kSplashBitmaps[g_SplashIndex - 1]);
    if (!picture) return;
    if (PollPicture(picture) == PictureDecode::kDecoding) {
        g_PendingSplash = picture;
    } else {
        ShowSplashPicture(picture);
    }
}

bool UpdateSplash() {
    if (g_SplashIndex == 0) return false;
    if (g_PendingSplash) {
        if (PollPicture(g_PendingSplash) == PictureDecode::kDecoding) {
            PresentFrontEnd();
        } else {
            ShowSplashPicture(g_PendingSplash);
            g_PendingSplash = nullptr;
        }
    } else if (GetGameTimeMs() - g_SplashStartMs < kSplashMs) {
        PresentFrontEnd();
    } else {
        AdvanceSplash();
    }
    WaitForNextFrame();
    return true;
}
