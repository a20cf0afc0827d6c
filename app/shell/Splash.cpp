/*
 * Steps through the splash bitmaps, with an index of 0 meaning no splash. AdvanceSplash loads the
 * next one and either draws it or parks it in pending; UpdateSplash, called repeatedly, draws a
 * parked one once decoded and advances when its time is up.
 */
#include "app/shell/Splash.h"

#include "app/core/GameClock.h"
#include "frontend/Screen.h"
#include "render/Bitmap.h"

namespace {
constexpr const char* kSplashBitmaps[] = {"SPLASHKV", "SPLASHPN", "TRLOGO"};
constexpr int kSplashCount = 3;
constexpr int32_t kSplashMs = 3000;

void DropPendingSplash(SplashState& splash) {
    FreeBitmap(splash.pending);
    splash.pending = nullptr;
}

// The picture's time on screen starts when it is drawn, so that one decoded
// late is shown as long as the others.
void ShowSplashPicture(SplashState& splash, DIBitmap* picture) {
    if (picture->width > 0) {
        BlitBitmap(0, 0, picture->width, picture->height, picture, 0, 0);
        PresentFrontEnd();
    }
    FreeBitmap(picture);
    splash.startMs = GetGameTimeMs();
}
}  // namespace

SplashStep AdvanceSplash(SplashState& splash) {
    DropPendingSplash(splash);
    ++splash.index;
    // The index counts from 1: 3 still shows the last bitmap, 4 wraps to 0 and UpdateSplash then
    // returns kNone.
    if (splash.index > kSplashCount) {
        splash.index = 0;
        return SplashStep::kEnded;
    }
    ClearFrontEndFrame();
    // Times a bitmap that gives no picture: with nothing pending, UpdateSplash moves on after 3000
    // ms.
    splash.startMs = GetGameTimeMs();
    DIBitmap* picture = LoadBitmapInBackground(kSplashBitmaps[splash.index - 1]);
    if (!picture) return SplashStep::kShown;
    if (PollPicture(picture) == PictureDecode::kDecoding) {
        splash.pending = picture;
    } else {
        ShowSplashPicture(splash, picture);
    }
    return SplashStep::kShown;
}

SplashStep UpdateSplash(SplashState& splash) {
    if (splash.index == 0) return SplashStep::kNone;
    if (splash.pending) {
        if (PollPicture(splash.pending) == PictureDecode::kDecoding) {
            PresentFrontEnd();
        } else {
            ShowSplashPicture(splash, splash.pending);
            // ShowSplashPicture has freed the picture, so a pointer kept here would be polled and
            // freed again.
            splash.pending = nullptr;
        }
    } else if (GetGameTimeMs() - splash.startMs < kSplashMs) {
        PresentFrontEnd();
    } else {
        return AdvanceSplash(splash);
    }
    return SplashStep::kShown;
}
