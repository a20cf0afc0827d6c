#include "frontend/Screen.h"
#include "frontend/Widget.h"

ButtonWidget::ButtonWidget(Screen* owner, const Spec& spec) : HoldingWidget(owner, spec) {
    kind = kKindButtonGroup0 + (spec.group & 3);
}

// Selecting one button of a group releases the others.
int ButtonWidget::OnRelease() {
    owner->SetHeldOfKind(kind, 0);
    held = 1;
    dirty = 1;
    return 1;
}
