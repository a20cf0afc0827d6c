// Feeds arbitrary bytes to the data pack as a whole archive and extracts
// every entry it indexes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/DataPack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataPack::OpenBytes(std::vector<uint8_t>(data, data + size));
    std::vector<std::string> names;
    for (const auto& [name, entry] : g_DataPackIndex) names.push_back(name);
    for (const auto& name : names) DataPack::Extract(name);
    return 0;
}
