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

// A plan's decode runs under the budget its file's bytes give, the same for
// every object that decodes it: the objects that name a plan are not charged
// to its file together (they share its decode where they can). A plan one
// decode refuses is refused from then on.
struct PlanLedger {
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
        if (ledger.refused) continue;
        // The bytes of the plan file the words came from.
        ScopedLoadBudget budget(4 + 4 * uint64_t{words});
        bool compiled = true;
        for (int variant = 0; variant < 2 && compiled; ++variant) {
            ObjectPlan& runtime = *(variant == 0 ? m_shipped : m_fixed)[i];
            runtime.owner = &owner;
            runtime.planName = names[i].c_str();
            runtime.planIndex = static_cast<int16_t>(i);
            const PlanWords& planWords = variant == 1 && m_fixedWords[i] ? *m_fixedWords[i] : shipped;
            compiled = CompileObjectPlan(runtime, planWords);
        }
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
