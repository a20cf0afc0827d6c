#include "frontend/Widget.h"

FlipbookWidget::FlipbookWidget(int x, int y, int width, int height, int hover, int held, int lastFrame,
                               int idleFrame, int hoverFrame, int heldFrame, Screen* owner, int riseSound,
                               int fallSound, int pressSound)
    : HoldingWidget(x, y, width, height, hover, held, lastFrame, idleFrame, hoverFrame, heldFrame, owner,
                    pressSound) {
    this->riseSound = riseSound;
    this->fallSound = fallSound;
}

int FlipbookWidget::OnRelease() {
    held = 0;
    dirty = 1;
    return 1;
}
