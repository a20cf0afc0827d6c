#pragma once
// The plan layer's keeping of one object's plans: the words read from the plan
// files and the run times decoded from them, shipped and fixed side by side.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plans/ObjectPlan.h"
#include "plans/base/PlanSet.h"

class ObjectPlanSet final : public PlanSet {
public:
    void LoadWords(const std::vector<std::string>& names) override;
    bool HasWords() const override { return !m_shippedWords.empty(); }
    void Compile(EngineObject& owner, const std::vector<std::string>& names) override;
    bool HasRuntimes() const override { return !m_fixed.empty(); }
    PlanRuntime* Select(EngineObject& owner, uint16_t index, bool fixed) override;

    // The words of the plans as they were read, and a fix for plan i; for
    // tests, which write their plans as words.
    void SetWords(std::vector<PlanWords> shipped);
    void SetFixedWords(std::size_t i, PlanWords fixed);

private:
    // Shared with every object that names the same plans.
    std::vector<std::shared_ptr<const PlanWords>> m_shippedWords;
    // Null where the plan has no fix.
    std::vector<std::shared_ptr<const PlanWords>> m_fixedWords;
    std::vector<std::unique_ptr<ObjectPlan>> m_shipped;
    std::vector<std::unique_ptr<ObjectPlan>> m_fixed;
    // Runs the minimal plan when a plan index names no plan.
    std::unique_ptr<ObjectPlan> m_fallback;
};
