/*
 * A press latches the widget as held and marks it dirty.
 */
#include "frontend/Widget.h"

int HoldingWidget::OnPress() {
    held = 1;
    dirty = 1;
    return 1;
}
