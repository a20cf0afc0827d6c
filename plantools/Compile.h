#pragma once
// The one entry through which plan source becomes the binary word stream.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plantools/Diagnostic.h"

namespace ortex::cc {

class OriginalSymbols;
struct Scene;

// Returns the source of the named plan, or nothing when there is no such plan.
using PlanSourceFn = std::function<std::optional<std::string>(const std::string& plan_name)>;

struct CompileOptions {
    uint8_t dialect = 0;
    PlanSourceFn plan_source;
    bool lint = false;
    bool warnings_fail = false;
    const Scene* scene = nullptr;
    int16_t object = -1;
    std::string source_name;
};

struct CompileResult {
    bool ok = false;
    std::vector<uint8_t> pbn;
    std::vector<uint32_t> words;
    std::vector<Diagnostic> diagnostics;

    // The first diagnostic of severity 0, or null.
    const Diagnostic* first_error() const;
};

CompileResult compile(std::string_view source, const OriginalSymbols& symbols, const CompileOptions& options);

std::string to_lower(std::string_view text);

// A plan name handed to a plan-source callable must name a plan inside the
// plans folder: no path separators, no drive colon, no "..".
bool plan_name_is_safe(std::string_view name);

}  // namespace ortex::cc
