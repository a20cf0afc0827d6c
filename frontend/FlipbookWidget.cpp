#include "frontend/Widget.h"

FlipbookWidget::FlipbookWidget(Screen* owner, const Spec& spec) : HoldingWidget(owner, spec) {
    riseSound = spec.riseSound;
    fallSound = spec.fallSound;
}

int FlipbookWidget::OnRelease() {
    held = 0;
    dirty = 1;
    return 1;
}
