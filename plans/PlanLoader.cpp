#include "plans/PlanLoader.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "app/core/AppContext.h"
#include "app/core/DataPack.h"
#include "app/core/FileStream.h"
#include "app/core/FileSystem.h"
#include "app/core/LoadAside.h"
#include "app/core/PathString.h"
#include "base/BoundedReader.h"
#include "base/FileIdentity.h"
#include "base/InstallDoor.h"
#include "base/LoadBudget.h"
#include "plantools/Compile.h"
#include "plantools/Decompile.h"
#include "plantools/Symbols1996.h"

namespace {

constexpr const char* kMisread = "Misread binary plan";

std::string UpperCase(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// A count the data may hold: never more than four words per byte present
// (and the hard limit), so a damaged header cannot make a huge allocation.
bool PlausibleCount(uint32_t count, std::size_t bytesAfterHeader) {
    if (count > kMaxPlanWords) return false;
    return uint64_t{count} <= 4 * uint64_t{bytesAfterHeader} + 64;
}

std::vector<uint32_t> WordsFrom(const std::vector<uint8_t>& bytes) {
    BoundedReader reader(bytes);
    const uint32_t count = reader.U32();
    if (!reader.Ok()) {
        g_AppContext.ReportMessage("%s", kMisread);
        return {};
    }
    if (!PlausibleCount(count, bytes.size() - 4)) {
        g_AppContext.ReportMessage("%s", kMisread);
        return {};
    }
    std::vector<uint32_t> words(count, 0);
    for (uint32_t i = 0; i < count && reader.Ok(); ++i) words[i] = reader.U32();
    // Words that were not there stay 0.
    if (!reader.Ok()) g_AppContext.ReportMessage("%s", kMisread);
    return words;
}

// A plan's fix, and whether the pack had one that is not in play.
struct CachedFix {
    std::optional<std::vector<uint32_t>> words;
    bool missed = false;
};

std::map<std::string, CachedFix>& FixCache() {
    static std::map<std::string, CachedFix> cache;
    return cache;
}

// Every object that names a plan loads it: a plan file is read once a run,
// whatever the spelling of its name, and again only once it has changed.
std::map<FileIdentity, SharedPlan>& ReadPlans() {
    static std::map<FileIdentity, SharedPlan> plans;
    return plans;
}

std::unique_ptr<PlanFixContext>& FixContext() {
    static std::unique_ptr<PlanFixContext> context;
    return context;
}

}  // namespace

std::vector<uint32_t> ReadPbnWords(const std::vector<uint8_t>& bytes) {
    return WordsFrom(bytes);
}

std::vector<uint32_t> ReadPbnWords(FileStream& file) {
    // The plan files are small; a file too large for any plan is read no
    // further than the largest count allowed.
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    const std::size_t limit = 4 + std::size_t{kMaxPlanWords} * 4;
    while (bytes.size() < limit) {
        const std::size_t n = file.Read(buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return WordsFrom(bytes);
}

PlanWords WidenPlanWords(const std::vector<uint32_t>& words) {
    return PlanWords(words.begin(), words.end());
}

std::string PlanFilePath(const char* name) {
    // Plan names come from the configuration: they name files in the plans
    // folder and nowhere else.
    if (!name || !ortex::cc::plan_name_is_safe(name)) return {};
    PathString path;
    path.JoinPath(g_AppContext.plansFolder.c_str(), name, "pbn");
    return ToForwardSlashPath(path.c_str());
}

SharedPlan LoadSharedPlan(const char* name) {
    SharedPlan plan;
    const char* planName = name ? name : "";
    FileStream file;
    const std::string path = PlanFilePath(planName);
    FileIdentity identity;
    const bool stamped = !path.empty() && IdentifyFile(ResolveBackslashPath(path.c_str()), identity);
    if (stamped) {
        const auto it = ReadPlans().find(identity);
        if (it != ReadPlans().end()) return it->second;
    }
    std::vector<uint32_t> words;
    const bool read = !path.empty() && file.Load(path.c_str(), [&](FileStream& stream) {
        // A misread names the plan file, not the configuration that names it.
        ReportLocation where(path);
        words = ReadPbnWords(stream);
    });
    if (!read) {
        g_AppContext.ReportMessage("Binary Plan %s could not be opened!", planName);
        return plan;
    }
    plan.shipped = std::make_shared<const PlanWords>(WidenPlanWords(words));
    const auto& fix = FindPlanFix(planName, words);
    if (fix) plan.fixed = std::make_shared<const PlanWords>(WidenPlanWords(*fix));
    if (stamped) ReadPlans()[identity] = plan;
    return plan;
}

LoadedPlan LoadBinaryPlan(const char* name) {
    const SharedPlan shared = LoadSharedPlan(name);
    LoadedPlan plan;
    if (shared.shipped) plan.shipped = *shared.shipped;
    if (shared.fixed) plan.fixed = *shared.fixed;
    return plan;
}

PlanFixContext MakePlanFixContext(const std::string& dataFolder) {
    PlanFixContext context;
    std::string error;
    context.symbols = ortex::shared_vocabulary(dataFolder, &error);
    if (!context.symbols && error.empty()) error = "vocabulary";
    if (error.empty()) context.original = ortex::cc::load_symbols_1996(dataFolder, &error, false, true);
    context.usable = error.empty();
    return context;
}

std::optional<std::string> DecompilePlanWords(const PlanFixContext& context,
                                              const std::vector<uint32_t>& words) {
    ortex::DecompileOptions options;
    options.indent = "    ";
    options.object = -1;
    std::string text, error;
    if (!context.symbols || !ortex::tools::decompile(words, *context.symbols, options, text, &error))
        return std::nullopt;
    return text;
}

std::optional<std::vector<uint32_t>> CompilePlanText(const PlanFixContext& context, std::string_view text) {
    ortex::cc::CompileOptions options;
    options.dialect = 0;
    options.lint = false;
    options.warnings_fail = false;
    options.object = -1;
    options.source_name = "plan";
    ortex::cc::CompileResult result = ortex::cc::compile(text, context.original, options);
    if (!result.ok) return std::nullopt;
    return std::move(result.words);
}

std::optional<std::vector<uint32_t>> ApplyPlanFix(const PlanFixContext& context,
                                                  const std::vector<uint32_t>& shipped,
                                                  std::string_view diff) {
    if (!context.usable) return std::nullopt;
    const auto text = DecompilePlanWords(context, shipped);
    if (!text || LoadBudgetSpent()) return std::nullopt;
    // Only a text that gives the shipped words back may be patched.
    const auto again = CompilePlanText(context, *text);
    if (!again || *again != shipped || LoadBudgetSpent()) return std::nullopt;
    const auto patched = ApplyUnifiedDiff(*text, diff);
    if (!patched || LoadBudgetSpent()) return std::nullopt;
    return CompilePlanText(context, *patched);
}

const std::optional<std::vector<uint32_t>>& FindPlanFix(std::string_view name,
                                                        const std::vector<uint32_t>& shipped) {
    const std::string upper = UpperCase(name);
    auto& cache = FixCache();
    if (auto it = cache.find(upper); it != cache.end()) return it->second.words;
    auto& entry = cache[upper].words;
    bool& missed = cache[upper].missed;
    const std::string entryName = "plans/" + upper + ".diff";
    const auto found = g_DataPackIndex.find(std::string_view(entryName));
    if (found == g_DataPackIndex.end()) return entry;
    if (found->second.uncompressedSize > kMaxPlanFixBytes) {
        const ReportWithoutLocation aboutThePack;
        g_AppContext.ReportMessage(
            "The fixes for plan %s are refused: %s in the data pack says it holds %u bytes, "
            "more than a plan's fixes can be (%llu).",
            upper.c_str(), entryName.c_str(), unsigned(found->second.uncompressedSize),
            static_cast<unsigned long long>(kMaxPlanFixBytes));
        missed = true;
        return entry;
    }
    // The symbols are their own files' loads, not the entry's.
    auto& context = FixContext();
    if (!context) {
        // The symbol files are read whole, a symbol for each name of their
        // lists: the window reads them off its main thread, which keeps
        // answering meanwhile; they touch nothing of the program.
        const std::string folder = ResolveBackslashPath(g_AppContext.dataFolder.c_str());
        const auto make = [&] { context = std::make_unique<PlanFixContext>(MakePlanFixContext(folder)); };
        RunLoadAsideInWindow(make);
    }
    // The entry's bytes and the plan's, and what is built from them, are its
    // load: the plan is decompiled and compiled twice over to apply it.
    ScopedLoadBudget budget(uint64_t{found->second.compressedSize} + 4 * uint64_t{shipped.size()});
    auto refused = [&] {
        if (budget.End() == LoadEnd::kWithin || budget.End() == LoadEnd::kStopped) return false;
        const ReportWithoutLocation aboutThePack;
        g_AppContext.ReportMessage("The fixes for plan %s are refused: %s in the data pack is damaged (%s).",
                                   upper.c_str(), entryName.c_str(), budget.Reason().c_str());
        return true;
    };
    const std::vector<uint8_t> diff = DataPack::Extract(entryName, kMaxPlanFixBytes);
    if (diff.empty()) {
        missed = refused();
        return entry;
    }
    if (context->usable) {
        entry = ApplyPlanFix(*context, shipped,
                             std::string_view(reinterpret_cast<const char*>(diff.data()), diff.size()));
    }
    if (budget.Spent()) {
        entry.reset();
        if (budget.End() == LoadEnd::kStopped) {
            // Called off, not refused: a later start may try it again.
            cache.erase(upper);
            static const std::optional<std::vector<uint32_t>> kCalledOff;
            return kCalledOff;
        }
        missed = refused();
        return entry;
    }
    missed = !entry;
    if (!entry) SDL_Log("The fixes for plan %s did not apply, so it runs as shipped.", upper.c_str());
    return entry;
}

std::vector<std::string> PlanFixesNotApplied() {
    std::vector<std::string> names;
    for (const auto& [name, fix] : FixCache()) {
        if (fix.missed) names.push_back(name);
    }
    return names;
}

void ResetPlanFixCache() {
    FixCache().clear();
    ReadPlans().clear();
    FixContext().reset();
    ResetPlanLedgers();
}

namespace {

// The lines of a text one at a time, as SplitDiffLines gives them, without a
// view kept for each: a diff of a few kilobytes may inflate to millions of
// empty lines.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_text(text) {}
    bool Next(std::string_view& line) {
        if (m_start >= m_text.size()) return false;
        std::size_t end = m_text.find('\n', m_start);
        if (end == std::string_view::npos) end = m_text.size();
        line = m_text.substr(m_start, end - m_start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_start = end + 1;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_start = 0;
};

}  // namespace

std::vector<std::string_view> SplitDiffLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineCursor cursor(text);
    for (std::string_view line; cursor.Next(line);) lines.push_back(line);
    return lines;
}

// Only the old side places a hunk: the new side's numbers and the closing
// "@@" are never read, and no count is held against the hunk's lines.
std::optional<std::size_t> ParseHunkHeader(std::string_view line) {
    if (line.size() < 4 || line.substr(0, 4) != "@@ -") return std::nullopt;
    std::size_t i = 4;
    auto number = [&](std::size_t& out) {
        const std::size_t begin = i;
        uint64_t v = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            // Past any text's line count: the start is refused anyway.
            if (v > (uint64_t{1} << 40)) return false;
            v = v * 10 + static_cast<uint64_t>(line[i] - '0');
            ++i;
        }
        out = static_cast<std::size_t>(v);
        return i > begin;
    };
    std::size_t a = 0, b = 1;
    if (!number(a)) return std::nullopt;
    if (i < line.size() && line[i] == ',') {
        ++i;
        if (!number(b)) return std::nullopt;
    }
    if (a == 0) return 0;
    return b == 0 ? a : a - 1;
}

std::optional<std::string> ApplyUnifiedDiff(std::string_view original, std::string_view diff) {
    const std::vector<std::string_view> lines = SplitDiffLines(original);
    if (!ChargeLoad(lines.size() * sizeof(std::string_view) + original.size())) return std::nullopt;
    // Each diff line appends at most its own bytes, each original line is
    // copied once: the result is never more than the two texts together.
    std::string out;
    std::size_t p = 0;
    bool inHunk = false;
    auto copyTo = [&](std::size_t end) {
        for (; p < end; ++p) {
            out.append(lines[p]);
            out.push_back('\n');
        }
    };
    LineCursor cursor(diff);
    std::size_t seen = 0;
    for (std::string_view d; cursor.Next(d);) {
        if ((++seen & 0xFFF) == 0 && LoadBudgetSpent()) return std::nullopt;
        if (d.size() >= 2 && d.substr(0, 2) == "@@") {
            const auto start = ParseHunkHeader(d);
            if (!start || *start < p || *start > lines.size()) return std::nullopt;
            copyTo(*start);
            inHunk = true;
            continue;
        }
        if (!inHunk) continue;
        if (!d.empty() && d[0] == '\\') continue;
        const char kind = d.empty() ? ' ' : d[0];
        const std::string_view content = d.empty() ? d : d.substr(1);
        switch (kind) {
            case ' ':
            case '-':
                if (p >= lines.size() || lines[p] != content) return std::nullopt;
                if (kind == ' ') {
                    out.append(content);
                    out.push_back('\n');
                }
                ++p;
                break;
            case '+':
                out.append(content);
                out.push_back('\n');
                break;
            default:
                return std::nullopt;
        }
    }
    copyTo(lines.size());
    return out;
}
