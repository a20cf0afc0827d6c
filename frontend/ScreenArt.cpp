/*
 * Turns picture names into bitmaps, sizes and widget frames. The frame helpers load through
 * LoadMenuArt and pass its shared flag on to the widget, which so learns whether the bitmap is its
 * own. A picture that fails to load still adds an empty frame, so the numbers of the frames after
 * it hold.
 */
#include "frontend/ScreenArt.h"

#include <string>

#include "frontend/BitmapCache.h"
#include "frontend/FrontEndFlow.h"
#include "frontend/Screen.h"
#include "frontend/Widget.h"
#include "render/Bitmap.h"

DIBitmap* LoadMenuArt(const char* name, int* shared) {
    *shared = 0;
    if (!name || !*name) return nullptr;
    DIBitmap* art = GetCachedBitmap(name, shared);
    if (!art) ReportMissingArt(name);
    return art;
}

void MenuArtSize(const char* name, int32_t size[2]) {
    size[0] = size[1] = 0;
    if (!name || !*name) return;
    if (const DIBitmap* cached = FindCachedBitmap(name)) {
        GetBitmapSize(cached, size);
        return;
    }
    MeasureBitmap(name, size);
    if (size[0] == 0 && size[1] == 0) ReportMissingArt(name);
}

void AddArtFrame(Widget* widget, const char* name) {
    int shared = 0;
    DIBitmap* art = LoadMenuArt(name, &shared);
    widget->AddFrame(art, shared);
}

void AddButtonArt(Widget* widget, const char* name, const char* hoverSuffix, const char* heldSuffix) {
    AddArtFrame(widget, name);
    AddArtFrame(widget, (std::string(name) + hoverSuffix).c_str());
    AddArtFrame(widget, (std::string(name) + heldSuffix).c_str());
}

void AddBackgroundCut(Widget* widget, const Screen& screen, int width, int height, int x, int y, int offsetX,
                      int offsetY) {
    // The source position goes last here, after the offset. The 1 marks the background as shared,
    // so the widget does not own it.
    widget->AddFrameAt(screen.GetBackground(), 1, width, height, offsetX, offsetY, x, y);
}

bool IsScreenConfirm(int message, int index, bool pointerOverWidget) {
    if (index != kCmdScreenIndex && index != kCmdEnterIndex) return false;
    return message == 256 || (message == 514 && !pointerOverWidget);
}
