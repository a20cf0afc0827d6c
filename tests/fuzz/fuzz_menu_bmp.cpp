// Feeds arbitrary bytes to the menu art loader as a bitmap picture (name.bmp),
// through the bitmap cache as a screen loads it: the count of its decode's
// work, plain, run-length or packed, then the decode, on the main thread or
// the worker.
#include <span>

#include "tests/fuzz/MenuArt.h"
#include "tests/fuzz/SmallPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::LoadMenuArt(
        fuzzing::WithSmallPicture(std::span<const uint8_t>(data, size), fuzzing::kMenuPicturePixels),
        "Lounge.bmp");
    return 0;
}
