#pragma once
#include <cstdint>

// True while a present call runs; the event layer defers events meanwhile.
bool IsPresenting();
// Presents a 32-bit frame fitted to the window's aspect; nothing while the
// renderer has not yet taken in a resize of the window.
void PresentArgbFrame(const uint32_t* pixels, int rowBytes, int width, int height);
