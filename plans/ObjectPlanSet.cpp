#include "plans/ObjectPlanSet.h"

#include <algorithm>

#include "app/core/AppContext.h"
#include "app/core/ProcessHost.h"
#include "plans/PlanLoader.h"
#include "scene/EngineObject.h"

void ObjectPlanSet::LoadWords(const std::vector<std::string>& names) {
    m_shippedWords.clear();
    m_fixedWords.clear();
    for (const std::string& name : names) {
        if (LoadCalledOff()) break;
        LoadedPlan plan = LoadBinaryPlan(name.c_str());
        m_shippedWords.push_back(plan.shipped ? std::move(*plan.shipped) : PlanWords{});
        m_fixedWords.push_back(std::move(plan.fixed));
    }
}

void ObjectPlanSet::SetWords(std::vector<PlanWords> shipped) {
    m_shippedWords = std::move(shipped);
    m_fixedWords.assign(m_shippedWords.size(), std::nullopt);
}

void ObjectPlanSet::SetFixedWords(std::size_t i, PlanWords fixed) {
    if (i < m_fixedWords.size()) m_fixedWords[i] = std::move(fixed);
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
        for (int variant = 0; variant < 2; ++variant) {
            ObjectPlan& runtime = *(variant == 0 ? m_shipped : m_fixed)[i];
            runtime.owner = &owner;
            runtime.planName = names[i].c_str();
            runtime.planIndex = static_cast<int16_t>(i);
            const PlanWords& words = variant == 1 && m_fixedWords[i] ? *m_fixedWords[i] : m_shippedWords[i];
            if (!CompileObjectPlan(runtime, words)) {
                if (LoadCalledOff()) return;
                g_AppContext.ReportMessage("Failed to compile %s. in %s\n", names[i].c_str(),
                                           owner.GetName().c_str());
                return;
            }
        }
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
