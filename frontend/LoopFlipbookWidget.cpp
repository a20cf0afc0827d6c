#include "frontend/Screen.h"
#include "frontend/Widget.h"

LoopFlipbookWidget::LoopFlipbookWidget(Screen* owner, const Layout& layout)
    : InertWidget(owner, layout), loop(layout.loop) {
    kind = kKindLoopFlipbook;
}

// The end notice comes from drawing, so a panel at rest reports again on every
// full redraw, which repaints whatever it carries.
void LoopFlipbookWidget::Draw(int index) {
    if (hidden || !dirty) return;
    DrawFrameAndLabel();
    if (currentFrame != heldFrame) return;
    if (loop) currentFrame = idleFrame;
    owner->OnCommand(kCmdLoopEnd, index);
}
