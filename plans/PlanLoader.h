#pragma once
// Reading binary plans, widening them to slots, and producing the fixed
// variant of a plan from the data pack's diff through the plan tools.
#include <cstdint>
#include <memory>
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
// A plan fix is a diff of a plan's decompiled text: at most every line of the
// largest plan taken out and put in again, a few bytes of text a word. A pack
// entry that says it inflates past this is no fix, and is refused before any
// memory is committed to it (the ratio deflate allows would let 2 MB of pack
// ask for gigabytes).
constexpr uint64_t kMaxPlanFixBytes = uint64_t{kMaxPlanWords} * 4 * 4;

// The plan file of a plan name, with forward slashes; empty for a name that
// would lead out of the plans folder.
std::string PlanFilePath(const char* name);
// Read once a run, and again when the file has changed since.
LoadedPlan LoadBinaryPlan(const char* name);
// The same words, shared by every object that names the plan rather than
// copied to each: no words when the file cannot be read, no fixed words when
// the plan has no fix.
struct SharedPlan {
    std::shared_ptr<const PlanWords> shipped;
    std::shared_ptr<const PlanWords> fixed;
};
SharedPlan LoadSharedPlan(const char* name);
// Reads the count and that many words; a short file leaves the missing words
// 0. A count beyond what the file could hold gives no words.
std::vector<uint32_t> ReadPbnWords(FileStream& file);
std::vector<uint32_t> ReadPbnWords(const std::vector<uint8_t>& bytes);
PlanWords WidenPlanWords(const std::vector<uint32_t>& words);

// The cached fix of a plan, computed on the first call for its upper-cased name.
const std::optional<std::vector<uint32_t>>& FindPlanFix(std::string_view name,
                                                        const std::vector<uint32_t>& shipped);
// The upper-cased names of the plans whose fixes the data pack holds but that
// run as shipped: the fixes did not apply or were refused. In name order.
std::vector<std::string> PlanFixesNotApplied();
// Forgets every cached fix, the symbol context and the plans read (for tests).
void ResetPlanFixCache();
// Forgets the decodes kept of each plan's words (for tests).
void ResetPlanLedgers();

// The symbols the plan tools need to decompile and recompile a plan.
struct PlanFixContext {
    // Shared with every other reader of the folder's plan symbols.
    std::shared_ptr<const ortex::SymbolTable> symbols;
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

// Applies the diff's hunks in order, each placed by its old side's start; a
// context or removal line that does not match gives nothing.
std::optional<std::string> ApplyUnifiedDiff(std::string_view original, std::string_view diff);
std::vector<std::string_view> SplitDiffLines(std::string_view text);
std::optional<std::size_t> ParseHunkHeader(std::string_view line);
