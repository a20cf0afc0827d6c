#include "frontend/Widget.h"

// Only the corner, the starting state and the press sound count: no size, one
// frame slot, every target frame 0.
DisplayWidget::DisplayWidget(Screen* owner, const Spec& spec)
    : InertWidget(owner, {.rect = {.x = spec.rect.x, .y = spec.rect.y},
                          .hover = spec.hover,
                          .held = spec.held,
                          .pressSound = spec.pressSound}) {
    kind = kKindDisplay;
}
