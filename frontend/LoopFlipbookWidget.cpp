#include "frontend/Screen.h"
#include "frontend/Widget.h"

LoopFlipbookWidget::LoopFlipbookWidget(int x, int y, int width, int height, int hover, int held,
                                       int lastFrame, int idleFrame, int hoverFrame, int heldFrame,
                                       Screen* owner, int loop, int pressSound)
    : InertWidget(x, y, width, height, hover, held, lastFrame, idleFrame, hoverFrame, heldFrame, owner,
                  pressSound),
      loop(loop) {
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
