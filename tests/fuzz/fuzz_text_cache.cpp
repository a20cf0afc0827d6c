// Feeds arbitrary bytes to the text cache's reader, then looks up every text
// id it may have filled and turns the texts into UTF-8.
#include <string_view>

#include "app/core/GameText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParseGameTexts(std::string_view(reinterpret_cast<const char*>(data), size));
    for (unsigned id = 0; id < 0x200; ++id) {
        if (const char* text = FindGameText(id)) GameTextToUtf8(text);
    }
    UnescapeGameText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
