// Feeds arbitrary bytes to the menu art loader as a JPEG picture (name.jpg
// with no name.bmp beside it), through the bitmap cache as a screen loads it.
#include <span>

#include "tests/fuzz/MenuArt.h"
#include "tests/fuzz/SmallPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::LoadMenuArt(
        fuzzing::WithSmallDecoderPicture(std::span<const uint8_t>(data, size), fuzzing::kMenuPicturePixels),
        "Lounge.jpg");
    return 0;
}
