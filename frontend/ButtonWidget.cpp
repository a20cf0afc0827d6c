#include "frontend/Screen.h"
#include "frontend/Widget.h"

ButtonWidget::ButtonWidget(int group, int x, int y, int width, int height, int hover, int held, int lastFrame,
                           int idleFrame, int hoverFrame, int heldFrame, Screen* owner, int pressSound)
    : HoldingWidget(x, y, width, height, hover, held, lastFrame, idleFrame, hoverFrame, heldFrame, owner,
                    pressSound) {
    kind = kKindButtonGroup0 + (group & 3);
}

// Selecting one button of a group releases the others.
int ButtonWidget::OnRelease() {
    owner->SetHeldOfKind(kind, 0);
    held = 1;
    dirty = 1;
    return 1;
}
