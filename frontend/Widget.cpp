/*
 * Gives a screen element its frames, its pointer state and its drawing. Hover and held choose a
 * target frame, StepFrames moves one frame toward it and sets dirty, and drawing happens only
 * while dirty is set, then clears it. Frames may point at bitmaps owned by the widget, the cache
 * or the screen, and the release code keeps these apart.
 */
#include "frontend/Widget.h"

#include <algorithm>

#include "frontend/Screen.h"
#include "render/Bitmap.h"

// The frame array is sized from lastFrame, so lastFrame must be declared before frames. A last of
// 2 gives three slots; a negative one gives a single slot.
Widget::Widget(Screen* owner, const Layout& layout)
    : x(layout.rect.x),
      y(layout.rect.y),
      width(layout.rect.width),
      height(layout.rect.height),
      lastFrame(layout.frames.last < 0 ? 0 : layout.frames.last),
      hover(layout.hover),
      held(layout.held),
      frames(size_t(lastFrame) + 1),
      idleFrame(layout.frames.idle),
      hoverFrame(layout.frames.hover),
      heldFrame(layout.frames.held),
      owner(owner),
      pressSound(layout.pressSound) {}

Widget::~Widget() {
    FreeFrameBitmaps();
}

int Widget::OnChar(int) {
    return 0;
}

int Widget::HitTest(int px, int py) {
    // The right and bottom edges are outside: x 10 with width 5 accepts 10 to 14.
    return !hidden && x <= px && px < x + width && y <= py && py < y + height;
}

int Widget::OnMouseEnter(int, int) {
    if (hidden || hover) return 0;
    // Clears every widget's hover, this one's too, so it must come before the line that sets it.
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

// Frees each bitmap at most once, and only if the widget owns it. The background belongs to the
// screen, so frames showing it just drop the pointer.
void Widget::FreeFrameBitmaps() {
    const DIBitmap* background = owner ? owner->GetBackground() : nullptr;
    for (WidgetFrame& f : frames) {
        if (f.bitmap && f.bitmap == background) f.bitmap = nullptr;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].bitmap) continue;
        for (size_t j = i + 1; j < frames.size(); ++j) {
            // One picture can fill several slots, as the first and last frames of a panel do;
            // clearing the repeats prevents a second free.
            if (frames[j].bitmap == frames[i].bitmap) frames[j].bitmap = nullptr;
        }
        if (!frames[i].shared) FreeBitmap(frames[i].bitmap);
        frames[i] = WidgetFrame{};
    }
}

void Widget::ReleaseFrames() {
    FreeFrameBitmaps();
    // Slots without a bitmap of their own keep their size and offsets after the call above, so all
    // are blanked here.
    std::fill(frames.begin(), frames.end(), WidgetFrame{});
    framesAdded = 0;
    currentFrame = 0;
    hover = 0;
    held = 0;
    dirty = 0;
}

// Held wins over hover, and hover over idle. From frame 0 with held frame 6 it takes six calls to
// arrive; the next returns 0 and leaves dirty alone.
int Widget::StepFrames() {
    if (hidden) return 0;
    // Rise and fall sounds are for flipbooks of more than three frames, not for plain
    // three-picture buttons.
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
    // Null removes the label altogether.
    label.reset();
    if (text) label = text;
}

void Widget::DrawFrameAndLabel() {
    if (hidden || !dirty) return;
    if (currentFrame >= 0 && currentFrame <= lastFrame) {
        const WidgetFrame& f = frames[currentFrame];
        if (f.bitmap)
            BlitBitmap(x + f.offsetX, y + f.offsetY, f.width, f.height, f.bitmap, f.sourceX, f.sourceY);
    }
    dirty = 0;
    // Ordinary widgets show their label only under the pointer; display and text input widgets
    // show it on every redraw. It is drawn after the frame so that it lies on top.
    if (label && (hover || kind == kKindDisplay || kind == kKindTextInput)) {
        // Colours in the text function's blue-green-red order: red, white, yellow.
        uint32_t colour = held ? 0xFFu : hover ? 0xFFFFFFu : 0xFFFFu;
        DrawFrontEndText(colour, x + labelX, y + labelY, label->c_str());
    }
}

void Widget::Draw(int) {
    DrawFrameAndLabel();
}
