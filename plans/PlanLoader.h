#pragma once
// Reading binary plans, widening them to slots, and producing the fixed
// variant of a plan from the data pack's diff through the plan tools.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plans/base/PlanRuntime.h"
#include "plantools/OriginalImage.h"
#include "plantools/SymbolTable.h"

class FileStream;

struct LoadedPlan {
    std::optional<PlanWords> shipped;
    std::optional<PlanWords> fixed;
};

// The largest count a plan file may declare: a few words per byte of the
// file, never more than this many words in all.
constexpr uint32_t kMaxPlanWords = 1u << 22;

// The plan file of a plan name, with forward slashes; empty for a name that
// would lead out of the plans folder.
std::string PlanFilePath(const char* name);
// Read once a run, and again when the file has changed since.
LoadedPlan LoadBinaryPlan(const char* name);
// Reads the count and that many words; a short file leaves the missing words
// 0. A count beyond what the file could hold gives no words.
std::vector<uint32_t> ReadPbnWords(FileStream& file);
std::vector<uint32_t> ReadPbnWords(const std::vector<uint8_t>& bytes);
PlanWords WidenPlanWords(const std::vector<uint32_t>& words);

// The cached fix of a plan, computed on the first call for its upper-cased name.
const std::optional<std::vector<uint32_t>>& FindPlanFix(std::string_view name,
                                                        const std::vector<uint32_t>& shipped);
// Forgets every cached fix, the symbol context and the plans read (for tests).
void ResetPlanFixCache();

// The symbols the plan tools need to decompile and recompile a plan.
struct PlanFixContext {
    ortex::SymbolTable symbols;
    ortex::cc::OriginalSymbols original;
    bool usable = false;
};
PlanFixContext MakePlanFixContext(const std::string& dataFolder);
std::optional<std::string> DecompilePlanWords(const PlanFixContext& context,
                                              const std::vector<uint32_t>& words);
std::optional<std::vector<uint32_t>> CompilePlanText(const PlanFixContext& context, std::string_view text);
std::optional<std::vector<uint32_t>> ApplyPlanFix(const PlanFixContext& context,
                                                  const std::vector<uint32_t>& shipped,
                                                  std::string_view diff);

std::optional<std::string> ApplyUnifiedDiff(std::string_view original, std::string_view diff);
std::vector<std::string_view> SplitDiffLines(std::string_view text);
std::optional<std::size_t> ParseHunkHeader(std::string_view line);
