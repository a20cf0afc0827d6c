/*
 * Constructs a flipbook widget whose two sound fields start at -1.
 */
#include "frontend/Widget.h"

SignFlipbookWidget::SignFlipbookWidget(Screen* owner, const Layout& layout) : FlipbookWidget(owner, layout) {
    riseSound = -1;
    fallSound = -1;
}
