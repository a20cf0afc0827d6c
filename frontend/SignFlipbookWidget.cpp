#include "frontend/Widget.h"

SignFlipbookWidget::SignFlipbookWidget(int x, int y, int width, int height, int hover, int held,
                                       int lastFrame, int idleFrame, int hoverFrame, int heldFrame,
                                       Screen* owner, int pressSound)
    : FlipbookWidget(x, y, width, height, hover, held, lastFrame, idleFrame, hoverFrame, heldFrame, owner, -1,
                     -1, pressSound) {}
