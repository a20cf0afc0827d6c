#pragma once
// The widgets of a front-end screen: rectangles that show one of a row of
// frames and step toward the frame their state asks for. Each class is made
// from a WidgetLayout in the source file named after it; the screen that adds a
// widget owns it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DIBitmap;
class Screen;

// Widget kinds, which the screen's group operations select by.
enum WidgetKind : int32_t {
    kKindTextInput = 0,
    kKindFlipbook = 1,
    kKindButtonGroup0 = 2,  // 2 to 5: radio groups 0 to 3
    kKindLoopFlipbook = 6,
    kKindDisplay = 7,
};

struct WidgetFrame {
    DIBitmap* bitmap = nullptr;
    int32_t offsetX = 0, offsetY = 0;
    int32_t sourceX = 0, sourceY = 0;
    int32_t width = 0, height = 0;
    int32_t shared = 0;  // someone else owns the bitmap (the cache, the background)
};

// Where a widget lies in the 640 x 480 front end; also what the pointer hits.
struct WidgetRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The widget has frame slots 0 to last and steps one frame per tick toward
// the target of its state: idle, hover (pointer or keyboard focus), held.
struct WidgetFrames {
    int32_t last = 0;
    int32_t idle = 0, hover = 0, held = 0;
};
// The usual control: idle art in frame 0, hover in 1, held in 2.
inline constexpr WidgetFrames kIdleHoverHeldFrames{.last = 2, .idle = 0, .hover = 1, .held = 2};
// A door or panel that runs from frame 0 to its last frame under hover or hold.
constexpr WidgetFrames RunToFrame(int32_t last) {
    return {.last = last, .idle = 0, .hover = last, .held = last};
}

// What a widget is made from. Every class reads the rectangle, the frames, the
// starting state and the press sound; the fields after those belong to one
// class each, and the others ignore them. A display widget takes only the
// corner: it has no size and one frame.
struct WidgetLayout {
    WidgetRect rect = {};
    WidgetFrames frames = {};  // one frame, no steps
    int32_t hover = 0;         // starts with hover
    int32_t held = 0;          // starts held (a panel that rolls in at once)
    int32_t pressSound = -1;   // sound list index played on a press; -1 none
    int32_t group = 0;         // ButtonWidget: its radio group, 0 to 3
    int32_t riseSound = -1;    // FlipbookWidget: as it starts toward the hover frame
    int32_t fallSound = -1;    // FlipbookWidget: as it starts back toward idle
    int32_t loop = 0;          // LoopFlipbookWidget: 1 starts again after the end frame
};

class Widget {
public:
    using Layout = WidgetLayout;
    Widget(Screen* owner, const Layout& layout);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual int OnChar(int key);
    virtual int HitTest(int px, int py);
    virtual int OnMouseEnter(int x, int y);
    virtual int OnPress() = 0;
    virtual int OnRelease() = 0;
    virtual int IsInert() = 0;
    virtual void Draw(int index);

    // The size of the bitmap (0 x 0 for none).
    void AddFrame(DIBitmap* bitmap, int shared = 0, int32_t* size = nullptr);
    void AddFrameAt(DIBitmap* bitmap, int shared, int width, int height, int offsetX, int offsetY,
                    int sourceX, int sourceY);
    void ReleaseFrames();
    int StepFrames();
    void SetLabel(const char* text);
    const char* GetLabel() const { return label ? label->c_str() : nullptr; }
    void CheckFrames() const {}

    int IsHeld() const { return held; }
    int IsHidden() const { return hidden; }
    int IsHovered() const { return hover; }
    int IsDirty() const { return dirty; }
    int GetX() const { return x; }
    int GetY() const { return y; }
    void GetSize(int32_t* w, int32_t* h) const {
        *w = width;
        *h = height;
    }
    int GetKind() const { return kind; }
    int GetFrame() const { return currentFrame; }
    int GetPressSound() const { return pressSound; }
    int FramesAdded() const { return framesAdded; }
    const WidgetFrame& FrameAt(int i) const { return frames[i]; }
    void SetFrame(int frame) { currentFrame = frame; }
    void SetHeld(int value) { held = value; }
    void SetDirty(int value) { dirty = value; }
    void SetHidden(int value) { hidden = value; }
    void SetHovered(int value) { hover = value; }
    void SetHeldFrame(int frame) { heldFrame = frame; }
    void SetLabelStyle(int style) { labelStyle = style; }
    void SetSoundFrame(int frame) { soundFrame = frame; }
    void SetPressSound(int sound) { pressSound = sound; }

protected:
    void DrawFrameAndLabel();
    void FreeFrameBitmaps();

    int32_t kind = kKindFlipbook;
    int32_t x, y;
    std::optional<std::string> label;
    int32_t labelX = 0, labelY = 0;
    int32_t width, height;
    int32_t lastFrame;
    int32_t hidden = 0;
    int32_t hover, held;
    std::vector<WidgetFrame> frames;  // lastFrame + 1 slots
    int32_t currentFrame = 0;
    int32_t idleFrame, hoverFrame, heldFrame;
    int32_t dirty = 1;
    int32_t framesAdded = 0;
    Screen* owner;
    int32_t labelStyle = 0;
    int32_t pressSound;
    int32_t riseSound = -1;
    int32_t fallSound = -1;
    int32_t soundFrame = -1;
};

class HoldingWidget : public Widget {
public:
    using Widget::Widget;
    int OnPress() override;
};

// One of a radio group: selecting it releases the others of its group.
class ButtonWidget : public HoldingWidget {
public:
    ButtonWidget(Screen* owner, const Layout& layout);
    int OnRelease() override;
    int IsInert() override { return 0; }
};

class FlipbookWidget : public HoldingWidget {
public:
    FlipbookWidget(Screen* owner, const Layout& layout);
    int OnRelease() override;
    int IsInert() override { return 0; }
};

// A flipbook that never takes the focus and makes no door sounds.
class SignFlipbookWidget : public FlipbookWidget {
public:
    SignFlipbookWidget(Screen* owner, const Layout& layout);
    int IsInert() override { return 1; }
};

class TextInputWidget : public HoldingWidget {
public:
    static constexpr int kCapacity = 80;
    TextInputWidget(Screen* owner, const Layout& layout);
    int OnChar(int key) override;
    int OnRelease() override { return 0; }
    int IsInert() override { return 0; }
    const char* GetText() const { return text.data(); }
    int GetLength() const { return length; }

private:
    std::array<char, kCapacity> text{};
    int32_t length = 0;
    int32_t capacity = kCapacity;
};

class InertWidget : public Widget {
public:
    using Widget::Widget;
    int HitTest(int, int) override { return 0; }
    int OnMouseEnter(int, int) override { return 0; }
};

// A label or picture at a corner: no size, one frame.
class DisplayWidget : public InertWidget {
public:
    DisplayWidget(Screen* owner, const Layout& layout);
    int OnPress() override { return 0; }
    int OnRelease() override { return 0; }
    int IsInert() override { return 1; }
};

// Runs toward its held frame and tells its screen when it gets there.
class LoopFlipbookWidget : public InertWidget {
public:
    LoopFlipbookWidget(Screen* owner, const Layout& layout);
    int OnPress() override { return 0; }
    int OnRelease() override { return 0; }
    int IsInert() override { return 1; }
    void Draw(int index) override;

private:
    int32_t loop;
};
