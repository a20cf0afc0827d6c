#pragma once
// Symbol records reduced to comparable values for the symbol-file tests.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "plantools/OriginalImage.h"

namespace ortex::testing {

struct Sym {
    std::string name;
    int32_t value;
    std::string source;
    bool operator==(const Sym&) const = default;
};

inline void PrintTo(const Sym& s, std::ostream* os) {
    *os << s.name << "=" << s.value << " (" << s.source << ")";
}

// Anything with a `records` list of symbol records: the symbol table or the 1996 symbols.
template <typename WithRecords>
std::vector<Sym> Records(const WithRecords& holder) {
    std::vector<Sym> out;
    for (const cc::SymbolRecord& r : holder.records) out.push_back({r.name, r.value, r.source});
    return out;
}

}  // namespace ortex::testing
