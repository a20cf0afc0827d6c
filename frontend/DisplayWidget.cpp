#include "frontend/Widget.h"

DisplayWidget::DisplayWidget(int x, int y, int hover, int held, Screen* owner, int pressSound)
    : InertWidget(x, y, 0, 0, hover, held, 0, 0, 0, 0, owner, pressSound) {
    kind = kKindDisplay;
}
