// The one translation unit that compiles the mixing library. Its build options
// (no device layer, no resource manager) come with the library's target, so that
// every unit sees the same structures; this unit alone is compiled with
// wrapping signed arithmetic, for the decoders' sums on damaged tracks (see
// CMakeLists.txt).
#define MINIAUDIO_IMPLEMENTATION
#include <miniaudio.h>

// Declared in SoundDevice.h, which is not included here: this unit is slow to
// compile, and should not follow every change of the mixer's headers.
void PrepareMusicDecoders();

void PrepareMusicDecoders() {
    ma_dr_flac__init_cpu_caps();
}
