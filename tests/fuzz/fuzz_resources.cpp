// Feeds arbitrary bytes to every decoder of the executable's resources.
#include <cstddef>
#include <cstdint>
#include <span>

#include "devtools/ResourceDecoders.h"

// Hands the whole input to each decoder in turn, with no byte spent on choosing one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const DialogTemplate dialog = DecodeDialogTemplate(1, bytes);
    for (const DialogControl& control : dialog.controls) (void)ClassifyDialogControl(control);
    (void)DecodeDlgInit(1, bytes);
    (void)DecodeMenuTemplate(bytes);
    (void)PickLargestIconId(bytes);
    const IconImage icon = DecodeIconBitmap(bytes);
    // Four bytes a pixel: a 32 x 32 icon must hold 4096. The cast makes the product size_t from
    // the start.
    if (icon.ok && icon.pixels.size() != size_t(icon.width) * icon.height * 4) __builtin_trap();
    (void)LookUpVersionString(bytes, "FileVersion");
    return 0;
}
