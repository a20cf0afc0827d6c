#include "render/Palette.h"

// The palette file is read once the palette and its ramps are built here; until
// then the palette holds no colours and the front end draws in 32-bit colour.
CGPalette::CGPalette() = default;

void CGPalette::Release() {
    m_imageName.clear();
}
