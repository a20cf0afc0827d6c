// Enum headers come from the user's game folder (the batch runner parses one).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plantools/numbers.h"
#include "plantools/vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ortex::Vocabulary vocabulary;
    std::string error;
    vocabulary.parse_header(text, &error);
    for (const std::string& type : vocabulary.enum_names()) {
        const ortex::Enum* e = vocabulary.find_enum(type);
        for (int32_t v = -1; v <= e->size(); ++v) {
            if (const std::string_view n = e->name(v); !n.empty()) (void)e->lookup(n);
        }
    }
    vocabulary.add_list("List", text, {1, "#", ""});
    vocabulary.merge_into_namespace(0, "List");

    // The same bytes as a plan token.
    uint32_t value = 0;
    bool bare = false;
    ortex::cc::parse_number(text, value, &bare);
    return 0;
}
