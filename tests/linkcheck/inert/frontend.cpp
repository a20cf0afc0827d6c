// The front end's shell answers inertly with nothing but the front end linked.
#include "frontend/Screen.h"

int main() {
    FrontEndShell& shell = TheFrontEndShell();
    shell.StartGamepadInput();
    return !shell.ShiftHeld() ? 0 : 1;
}
