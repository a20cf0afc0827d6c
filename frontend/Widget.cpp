#include "frontend/Widget.h"

#include <cstring>

#include "frontend/Screen.h"
#include "render/Bitmap.h"

Widget::Widget(int x, int y, int width, int height, int hover, int held, int lastFrame, int idleFrame,
               int hoverFrame, int heldFrame, Screen* owner, int pressSound)
    : x(x),
      y(y),
      width(width),
      height(height),
      lastFrame(lastFrame < 0 ? 0 : lastFrame),
      hover(hover),
      held(held),
      frames(new WidgetFrame[this->lastFrame + 1]),
      idleFrame(idleFrame),
      hoverFrame(hoverFrame),
      heldFrame(heldFrame),
      owner(owner),
      pressSound(pressSound) {}

Widget::~Widget() {
    FreeFrameBitmaps();
    delete[] frames;
    delete[] label;
}

int Widget::OnChar(int) {
    return 0;
}

int Widget::HitTest(int px, int py) {
    return !hidden && x <= px && px < x + width && y <= py && py < y + height;
}

int Widget::OnMouseEnter(int, int) {
    if (hidden || hover) return 0;
    owner->SetAllHover(0);
    hover = 1;
    dirty = 1;
    return 1;
}

void Widget::AddFrame(DIBitmap* bitmap, int shared, int32_t* size) {
    int32_t wh[2] = {0, 0};
    GetBitmapSize(bitmap, wh);
    AddFrameAt(bitmap, shared, wh[0], wh[1], 0, 0, 0, 0);
    if (size) {
        size[0] = wh[0];
        size[1] = wh[1];
    }
}

void Widget::AddFrameAt(DIBitmap* bitmap, int shared, int w, int h, int offsetX, int offsetY, int sourceX,
                        int sourceY) {
    // A frame beyond the slots would write past the array. The art is not
    // freed here: another frame may hold the same bitmap.
    if (framesAdded > lastFrame) return;
    frames[framesAdded++] = {bitmap, offsetX, offsetY, sourceX, sourceY, w, h, shared};
}

void Widget::FreeFrameBitmaps() {
    const DIBitmap* background = owner ? owner->GetBackground() : nullptr;
    for (int i = 0; i <= lastFrame; ++i) {
        if (frames[i].bitmap && frames[i].bitmap == background) frames[i].bitmap = nullptr;
    }
    for (int i = 0; i <= lastFrame; ++i) {
        if (!frames[i].bitmap) continue;
        for (int j = i + 1; j <= lastFrame; ++j) {
            if (frames[j].bitmap == frames[i].bitmap) frames[j].bitmap = nullptr;
        }
        if (!frames[i].shared) FreeBitmap(frames[i].bitmap);
        frames[i] = WidgetFrame{};
    }
}

void Widget::ReleaseFrames() {
    FreeFrameBitmaps();
    for (int i = 0; i <= lastFrame; ++i) frames[i] = WidgetFrame{};
    framesAdded = 0;
    currentFrame = 0;
    hover = 0;
    held = 0;
    dirty = 0;
}

int Widget::StepFrames() {
    if (hidden) return 0;
    const bool flipbook = kind == kKindFlipbook && lastFrame > 2;
    int target = idleFrame;
    if (hover) {
        target = hoverFrame;
        if (flipbook && riseSound >= 0 && currentFrame == idleFrame + 1) PlayFrontEndSound(riseSound);
    }
    if (held) {
        target = heldFrame;
        if (kind == kKindLoopFlipbook && pressSound >= 0 && currentFrame == soundFrame)
            PlayFrontEndSound(pressSound);
    }
    if (target == idleFrame && flipbook && fallSound >= 0 && currentFrame == heldFrame - 1)
        PlayFrontEndSound(fallSound);
    if (currentFrame == target) return 0;
    currentFrame += currentFrame < target ? 1 : -1;
    dirty = 1;
    return 1;
}

void Widget::SetLabel(const char* text) {
    delete[] label;
    label = nullptr;
    if (!text) return;
    size_t n = std::strlen(text);
    label = new char[n + 1];
    std::memcpy(label, text, n + 1);
}

void Widget::DrawFrameAndLabel() {
    if (hidden || !dirty) return;
    if (currentFrame >= 0 && currentFrame <= lastFrame) {
        const WidgetFrame& f = frames[currentFrame];
        if (f.bitmap)
            BlitBitmap(x + f.offsetX, y + f.offsetY, f.width, f.height, f.bitmap, f.sourceX, f.sourceY);
    }
    dirty = 0;
    if (label && (hover || kind == kKindDisplay || kind == kKindTextInput)) {
        // Colours in the text function's blue-green-red order: red, white, yellow.
        uint32_t colour = held ? 0xFFu : hover ? 0xFFFFFFu : 0xFFFFu;
        DrawFrontEndText(colour, x + labelX, y + labelY, label);
    }
}

void Widget::Draw(int) {
    DrawFrameAndLabel();
}
