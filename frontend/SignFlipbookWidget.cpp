#include "frontend/Widget.h"

SignFlipbookWidget::SignFlipbookWidget(Screen* owner, const Spec& spec) : FlipbookWidget(owner, spec) {
    riseSound = -1;
    fallSound = -1;
}
