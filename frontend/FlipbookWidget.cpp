/*
 * On release a flipbook drops its held state, where a ButtonWidget keeps it.
 */
#include "frontend/Widget.h"

FlipbookWidget::FlipbookWidget(Screen* owner, const Layout& layout) : HoldingWidget(owner, layout) {
    riseSound = layout.riseSound;
    fallSound = layout.fallSound;
}

int FlipbookWidget::OnRelease() {
    held = 0;
    dirty = 1;
    return 1;
}
