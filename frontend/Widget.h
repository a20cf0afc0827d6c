#pragma once
// The widgets of a front-end screen: rectangles that show one of a row of
// frames and step toward the frame their state asks for. Each class is built in
// the source file named after it.
#include <cstdint>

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

class Widget {
public:
    Widget(int x, int y, int width, int height, int hover, int held, int lastFrame, int idleFrame,
           int hoverFrame, int heldFrame, Screen* owner, int pressSound);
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
    const char* GetLabel() const { return label; }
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

protected:
    void DrawFrameAndLabel();
    void FreeFrameBitmaps();

    int32_t kind = kKindFlipbook;
    int32_t x, y;
    char* label = nullptr;
    int32_t labelX = 0, labelY = 0;
    int32_t width, height;
    int32_t lastFrame;
    int32_t hidden = 0;
    int32_t hover, held;
    WidgetFrame* frames;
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

class ButtonWidget : public HoldingWidget {
public:
    ButtonWidget(int group, int x, int y, int width, int height, int hover, int held, int lastFrame,
                 int idleFrame, int hoverFrame, int heldFrame, Screen* owner, int pressSound);
    int OnRelease() override;
    int IsInert() override { return 0; }
};

class FlipbookWidget : public HoldingWidget {
public:
    FlipbookWidget(int x, int y, int width, int height, int hover, int held, int lastFrame, int idleFrame,
                   int hoverFrame, int heldFrame, Screen* owner, int riseSound, int fallSound,
                   int pressSound);
    int OnRelease() override;
    int IsInert() override { return 0; }
};

class SignFlipbookWidget : public FlipbookWidget {
public:
    SignFlipbookWidget(int x, int y, int width, int height, int hover, int held, int lastFrame, int idleFrame,
                       int hoverFrame, int heldFrame, Screen* owner, int pressSound);
    int IsInert() override { return 1; }
};

class TextInputWidget : public HoldingWidget {
public:
    static constexpr int kCapacity = 80;
    TextInputWidget(int x, int y, int width, int height, int hover, int held, int lastFrame, int idleFrame,
                    int hoverFrame, int heldFrame, Screen* owner, int pressSound);
    ~TextInputWidget() override;
    int OnChar(int key) override;
    int OnRelease() override { return 0; }
    int IsInert() override { return 0; }
    const char* GetText() const { return text; }
    int GetLength() const { return length; }

private:
    char* text;
    int32_t length = 0;
    int32_t capacity = kCapacity;
};

class InertWidget : public Widget {
public:
    using Widget::Widget;
    int HitTest(int, int) override { return 0; }
    int OnMouseEnter(int, int) override { return 0; }
};

class DisplayWidget : public InertWidget {
public:
    DisplayWidget(int x, int y, int hover, int held, Screen* owner, int pressSound);
    int OnPress() override { return 0; }
    int OnRelease() override { return 0; }
    int IsInert() override { return 1; }
};

class LoopFlipbookWidget : public InertWidget {
public:
    LoopFlipbookWidget(int x, int y, int width, int height, int hover, int held, int lastFrame, int idleFrame,
                       int hoverFrame, int heldFrame, Screen* owner, int loop, int pressSound);
    int OnPress() override { return 0; }
    int OnRelease() override { return 0; }
    int IsInert() override { return 1; }
    void Draw(int index) override;

private:
    int32_t loop;
};
