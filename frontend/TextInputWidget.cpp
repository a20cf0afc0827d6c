#include "frontend/Widget.h"

TextInputWidget::TextInputWidget(int x, int y, int width, int height, int hover, int held, int lastFrame,
                                 int idleFrame, int hoverFrame, int heldFrame, Screen* owner, int pressSound)
    : HoldingWidget(x, y, width, height, hover, held, lastFrame, idleFrame, hoverFrame, heldFrame, owner,
                    pressSound),
      text(new char[kCapacity]()) {
    kind = kKindTextInput;
}

TextInputWidget::~TextInputWidget() {
    delete[] text;
}

int TextInputWidget::OnChar(int key) {
    if (key == 8) {
        if (length > 0) text[--length] = '\0';
        SetLabel(text);
        return 1;
    }
    if (key >= 32 && key <= 126) {
        // One place stays for the terminating zero.
        if (length >= capacity - 1) return 0;
        text[length++] = static_cast<char>(key);
        text[length] = '\0';
        SetLabel(text);
        return 1;
    }
    return 0;
}
