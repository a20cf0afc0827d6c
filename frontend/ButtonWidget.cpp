#include "frontend/Screen.h"
#include "frontend/Widget.h"

ButtonWidget::ButtonWidget(Screen* owner, const Layout& layout) : HoldingWidget(owner, layout) {
    kind = kKindButtonGroup0 + (layout.group & 3);
}

// Selecting one button of a group releases the others.
int ButtonWidget::OnRelease() {
    owner->SetHeldOfKind(kind, 0);
    held = 1;
    dirty = 1;
    return 1;
}
