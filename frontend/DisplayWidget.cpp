#include "frontend/Widget.h"

// Only the corner, the starting state and the press sound count: no size, one
// frame slot, every target frame 0.
DisplayWidget::DisplayWidget(Screen* owner, const Layout& layout)
    : InertWidget(owner, {.rect = {.x = layout.rect.x, .y = layout.rect.y},
                          .hover = layout.hover,
                          .held = layout.held,
                          .pressSound = layout.pressSound}) {
    kind = kKindDisplay;
}
