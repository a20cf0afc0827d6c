// Symbol files in the 1996 model, faithful and not: any text must give
// symbols, a runtime error, or one of the model's own exceptions.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "plantools/SymbolTable.h"
#include "plantools/Symbols1996.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The low two bits pick the one file the text stands for and the next bit picks faithful
    // parsing; the other files stay empty. A first byte of 6 gives a faithful parse with the text
    // as snd_files.
    const uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    ortex::cc::SymbolFiles files;
    switch (selector & 3) {
        case 0:
            files.enum_ids = text;
            break;
        case 1:
            files.anim_assm = text;
            break;
        case 2:
            files.snd_files = text;
            break;
        default:
            files.info_text = text;
            break;
    }
    const bool faithful = (selector & 4) != 0;
    try {
        const ortex::cc::OriginalSymbols symbols = ortex::cc::parse_symbols_1996(files, faithful);
        if (static_cast<size_t>(symbols.image->size) != symbols.image->bytes.size()) __builtin_trap();
    } catch (const std::runtime_error&) {
    } catch (const ortex::cc::Hazard&) {
    }

    // The tokenizer also runs alone over the text, even when the parse above threw. An empty token
    // is allowed just at the end; anywhere else the loop might not advance.
    ortex::TokenCursor cursor(text);
    while (!cursor.at_end()) {
        if (cursor.next_token().empty() && !cursor.at_end()) __builtin_trap();
    }
    return 0;
}
