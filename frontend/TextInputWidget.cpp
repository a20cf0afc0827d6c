/*
 * Edits a line of text one keystroke at a time: backspace drops the last character, printable
 * ASCII is appended while room remains, and each change refreshes the label that Widget draws.
 */
#include "frontend/Widget.h"

TextInputWidget::TextInputWidget(Screen* owner, const Layout& layout) : HoldingWidget(owner, layout) {
    kind = kKindTextInput;
}

int TextInputWidget::OnChar(int key) {
    if (key == 8) {
        if (length > 0) text[--length] = '\0';
        SetLabel(text.data());
        return 1;
    }
    if (key >= 32 && key <= 126) {
        // One place stays for the terminating zero.
        if (length >= capacity - 1) return 0;
        text[length++] = static_cast<char>(key);
        text[length] = '\0';
        SetLabel(text.data());
        return 1;
    }
    return 0;
}
