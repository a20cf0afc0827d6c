#include "plans/ObjectPlanSet.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/ProcessHost.h"
#include "base/LoadBudget.h"
#include "plans/PlanLoader.h"
#include "scene/EngineObject.h"

void ObjectPlanSet::LoadWords(const std::vector<std::string>& names) {
    m_shippedWords.clear();
    m_fixedWords.clear();
    for (const std::string& name : names) {
        if (LoadCalledOff()) break;
        SharedPlan plan = LoadSharedPlan(name.c_str());
        m_shippedWords.push_back(plan.shipped ? std::move(plan.shipped)
                                              : std::make_shared<const PlanWords>());
        m_fixedWords.push_back(std::move(plan.fixed));
    }
}

void ObjectPlanSet::SetWords(std::vector<PlanWords> shipped) {
    m_shippedWords.clear();
    for (PlanWords& words : shipped)
        m_shippedWords.push_back(std::make_shared<const PlanWords>(std::move(words)));
    m_fixedWords.assign(m_shippedWords.size(), nullptr);
}

void ObjectPlanSet::SetFixedWords(std::size_t i, PlanWords fixed) {
    if (i < m_fixedWords.size()) m_fixedWords[i] = std::make_shared<const PlanWords>(std::move(fixed));
}

namespace {

// Every object that names a plan decodes its own run times from the plan's
// words (the words name its plans and pronouns), so the objects that name a
// plan share the one budget its file's bytes give: a file must not multiply
// its cost by the objects that name it. Each object's last decode is kept; an
// object whose share would take the plan past its budget is refused it, and
// the plan is refused from then on.
struct Spent {
    uint64_t steps = 0;
    uint64_t memory = 0;
};
struct PlanLedger {
    std::map<std::pair<std::string, int>, Spent> objects;
    Spent total;
    Spent last;
    bool refused = false;
};

std::map<std::pair<std::string, std::size_t>, PlanLedger>& Ledgers() {
    static std::map<std::pair<std::string, std::size_t>, PlanLedger> ledgers;
    return ledgers;
}

void ReportRefusedPlan(const std::string& name, const std::string& reason) {
    const std::string path = PlanFilePath(name.c_str());
    ReportLocation where(path);
    g_AppContext.ReportMessage("Plan %s is refused as damaged: %s.", name.c_str(), reason.c_str());
}

}  // namespace

void ResetPlanLedgers() {
    Ledgers().clear();
}

void ObjectPlanSet::Compile(EngineObject& owner, const std::vector<std::string>& names) {
    m_shipped.clear();
    m_fixed.clear();
    const std::size_t count = std::min(m_shippedWords.size(), names.size());
    for (auto* plans : {&m_shipped, &m_fixed}) {
        for (std::size_t i = 0; i < count; ++i) plans->push_back(std::make_unique<ObjectPlan>());
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (LoadCalledOff()) return;
        const PlanWords& shipped = *m_shippedWords[i];
        const std::size_t words = std::max(shipped.size(), m_fixedWords[i] ? m_fixedWords[i]->size() : 0);
        PlanLedger& ledger = Ledgers()[{names[i], shipped.size()}];
        // The bytes of the plan file the words came from.
        const uint64_t fileBytes = 4 + 4 * uint64_t{words};
        const uint64_t steps = kLoadBaseSteps + kLoadStepsPerByte * fileBytes;
        const uint64_t memory = kLoadBaseMemory + kLoadMemoryPerByte * fileBytes;
        if (ledger.refused) continue;
        // A decode again for the same object replaces its last.
        Spent& own = ledger.objects[{owner.GetName(), owner.GetId()}];
        ledger.total.steps -= own.steps;
        ledger.total.memory -= own.memory;
        own = {};
        if (ledger.total.steps + ledger.last.steps > steps ||
            ledger.total.memory + ledger.last.memory > memory) {
            ledger.refused = true;
            char why[160];
            if (ledger.total.steps + ledger.last.steps > steps) {
                std::snprintf(
                    why, sizeof why,
                    "the objects that name it would take more than %llu steps of work for its %llu bytes",
                    static_cast<unsigned long long>(steps), static_cast<unsigned long long>(fileBytes));
            } else {
                std::snprintf(why, sizeof why,
                              "the objects that name it would take more than %llu MB for its %llu bytes",
                              static_cast<unsigned long long>(memory >> 20),
                              static_cast<unsigned long long>(fileBytes));
            }
            ReportRefusedPlan(names[i], why);
            continue;
        }
        ScopedLoadBudget budget(fileBytes);
        budget.Charge(ledger.total.memory);
        budget.Spent(ledger.total.steps);
        bool compiled = true;
        for (int variant = 0; variant < 2 && compiled; ++variant) {
            ObjectPlan& runtime = *(variant == 0 ? m_shipped : m_fixed)[i];
            runtime.owner = &owner;
            runtime.planName = names[i].c_str();
            runtime.planIndex = static_cast<int16_t>(i);
            const PlanWords& planWords = variant == 1 && m_fixedWords[i] ? *m_fixedWords[i] : shipped;
            compiled = CompileObjectPlan(runtime, planWords);
        }
        ledger.last = {budget.Steps() - ledger.total.steps, budget.Charged() - ledger.total.memory};
        own = ledger.last;
        ledger.total.steps += own.steps;
        ledger.total.memory += own.memory;
        if (compiled) continue;
        // A stop ends the decode as it ends the batch's set-up: the plan is not
        // damaged, and nothing more is decoded.
        if (LoadCalledOff() || budget.End() == LoadEnd::kStopped) return;
        if (budget.End() != LoadEnd::kWithin) {
            // What was decoded goes now, not with the object.
            m_shipped[i] = std::make_unique<ObjectPlan>();
            m_fixed[i] = std::make_unique<ObjectPlan>();
            ledger.refused = true;
            ReportRefusedPlan(names[i], budget.Reason());
            continue;
        }
        g_AppContext.ReportMessage("Failed to compile %s. in %s\n", names[i].c_str(),
                                   owner.GetName().c_str());
        return;
    }
}

PlanRuntime* ObjectPlanSet::Select(EngineObject& owner, uint16_t index, bool fixed) {
    auto& plans = fixed ? m_fixed : m_shipped;
    if (plans.empty()) return nullptr;
    if (index < plans.size()) return plans[index].get();
    // No plan of that index: an empty run time, which reports and fills
    // itself with the minimal plan when it is instantiated.
    if (!m_fallback) m_fallback = std::make_unique<ObjectPlan>();
    m_fallback->owner = &owner;
    m_fallback->planName = "";
    m_fallback->planIndex = static_cast<int16_t>(index);
    return m_fallback.get();
}
