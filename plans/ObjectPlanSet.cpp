#include "plans/ObjectPlanSet.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/ProcessHost.h"
#include "base/KeyedHash.h"
#include "base/LoadBudget.h"
#include "plans/PlanCall.h"
#include "plans/PlanLoader.h"
#include "plans/base/PlanInstruction.h"
#include "scene/EngineObject.h"

void ObjectPlanSet::LoadWords(const std::vector<std::string>& names) {
    m_shippedWords.clear();
    m_fixedWords.clear();
    // A list may name one plan thousands of times: each spelling is looked
    // for in the plans folder once.
    std::map<std::string_view, std::size_t> firstBySpelling;
    for (const std::string& name : names) {
        if (LoadCalledOff()) break;
        const auto [seen, added] = firstBySpelling.try_emplace(name, m_shippedWords.size());
        if (!added) {
            m_shippedWords.push_back(m_shippedWords[seen->second]);
            m_fixedWords.push_back(m_fixedWords[seen->second]);
            continue;
        }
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

// A plan's run time is decoded from its words for its owner: the words name
// plans by the owner's list and pronouns relative to the owner. The words of
// a plan file are decoded once a run; owners that give the same values for
// what the decode reads of them (its reading) share one run time's
// instructions, whichever object holds it and under whatever name, and an
// owner that reads it otherwise gets the instructions that read the owner
// made anew, sharing the rest. The decode, and each such rebinding, is a
// load of the plan file's bytes with its own budget; a plan refused once
// stays refused.
struct Decode {
    std::shared_ptr<const DecodedPlan> plan;  // null: the words gave no plan
    int32_t pointerSlots = 0;
};
struct WordsDecodes {
    // Keeps the words, whose address is the key, alive.
    std::shared_ptr<const PlanWords> words;
    std::optional<DecodeReads> reads;
    // The decode from the words that the others are rebound from.
    Decode first;
    std::map<std::vector<int64_t>, Decode> byReading;
    bool refused = false;
};

std::map<const PlanWords*, WordsDecodes>& Decodes() {
    static std::map<const PlanWords*, WordsDecodes> decodes;
    return decodes;
}

// A team may be loaded aside while the window's thread waits on another.
std::mutex& DecodesLock() {
    static std::mutex lock;
    return lock;
}

// A run time numbers its behaviours with a signed 16-bit count: a plan that
// declares more cannot be run as written, and each object that runs it would
// build every one of them.
constexpr std::size_t kMaxPlanBehaviors = 32767;

bool DeclaresTooManyBehaviors(const DecodedPlan& plan) {
    std::size_t behaviors = 0;
    for (const auto& in : plan.instructions)
        if (in && plan::ClassOf(*in) == plan::kBehaviorClass && ++behaviors > kMaxPlanBehaviors) return true;
    return false;
}

void ReportRefusedPlan(const std::string& name, const std::string& reason) {
    const std::string path = PlanFilePath(name.c_str());
    ReportLocation where(path);
    g_AppContext.ReportMessage("Plan %s is refused as damaged: %s.", name.c_str(), reason.c_str());
}

// What the words' decode would read of the owner of runtime.
std::vector<int64_t> ReadingOf(const DecodeReads& reads, ObjectPlan& runtime,
                               const KeyedNameMap<uint16_t>& firstIndex) {
    std::vector<int64_t> reading;
    reading.reserve(reads.pronouns.size() + reads.planNames.size());
    for (const uint16_t n : reads.pronouns) {
        const PlanValueFn fn = n < kPronounCount ? PlanValueTable[n] : nullptr;
        reading.push_back(fn ? int64_t{fn(runtime, kRunTimePronounTag << 16 | n)} : -1);
    }
    for (const std::string& name : reads.planNames) {
        const auto it = firstIndex.find(name);
        reading.push_back(it == firstIndex.end() ? 0xFFFF : it->second);
    }
    return reading;
}

}  // namespace

void ResetPlanLedgers() {
    const std::lock_guard<std::mutex> lock(DecodesLock());
    Decodes().clear();
}

void ObjectPlanSet::Compile(EngineObject& owner, const std::vector<std::string>& names) {
    const std::lock_guard<std::mutex> lock(DecodesLock());
    m_shipped.clear();
    m_fixed.clear();
    const std::size_t count = std::min(m_shippedWords.size(), names.size());
    for (auto* plans : {&m_shipped, &m_fixed}) {
        for (std::size_t i = 0; i < count; ++i) plans->push_back(std::make_unique<ObjectPlan>());
    }
    // A plan named again is the first of its name, as the owner finds it.
    KeyedNameMap<uint16_t> firstIndex;
    for (std::size_t i = 0; i < names.size() && i < 0xFFFF; ++i)
        firstIndex.emplace(names[i], static_cast<uint16_t>(i));
    for (std::size_t i = 0; i < count; ++i) {
        if (LoadCalledOff()) return;
        const ScopedPlanNames lookups(firstIndex, names[i]);
        const std::shared_ptr<const PlanWords>& shipped = m_shippedWords[i];
        for (int variant = 0; variant < 2; ++variant) {
            ObjectPlan& runtime = *(variant == 0 ? m_shipped : m_fixed)[i];
            runtime.owner = &owner;
            runtime.planName = names[i].c_str();
            runtime.planIndex = static_cast<int16_t>(i);
        }
        const std::shared_ptr<const PlanWords>& fixed = m_fixedWords[i] ? m_fixedWords[i] : shipped;
        bool compiled = true;
        for (int variant = 0; variant < 2 && compiled; ++variant) {
            ObjectPlan& runtime = *(variant == 0 ? m_shipped : m_fixed)[i];
            const std::shared_ptr<const PlanWords>& words = variant == 0 ? shipped : fixed;
            if (variant == 1 && words == shipped) {
                // No fix: the fixed variant runs the shipped decode.
                runtime.Share(m_shipped[i]->Decoded(), m_shipped[i]->pointerSlotCount);
                break;
            }
            WordsDecodes& decodes = Decodes()[words.get()];
            if (!decodes.words) decodes.words = words;
            if (decodes.refused) break;
            if (decodes.reads) {
                const auto kept = decodes.byReading.find(ReadingOf(*decodes.reads, runtime, firstIndex));
                if (kept != decodes.byReading.end()) {
                    runtime.Share(kept->second.plan, kept->second.pointerSlots);
                    compiled = kept->second.plan != nullptr;
                    continue;
                }
            }
            // The bytes of the plan file the words came from.
            const uint64_t fileBytes = 4 + 4 * uint64_t{words->size()};
            ScopedLoadBudget budget(fileBytes);
            if (decodes.first.plan) {
                std::shared_ptr<const DecodedPlan> rebound = RebindDecode(decodes.first.plan, runtime);
                compiled = rebound != nullptr;
                if (compiled) {
                    runtime.Share(rebound, decodes.first.pointerSlots);
                    decodes.byReading[ReadingOf(*decodes.reads, runtime, firstIndex)] = {
                        std::move(rebound), decodes.first.pointerSlots};
                }
            } else {
                DecodeReads reads;
                {
                    const ScopedDecodeReads reading(reads);
                    compiled = CompileObjectPlan(runtime, *words);
                }
                if (compiled && runtime.Decoded() && DeclaresTooManyBehaviors(*runtime.Decoded())) {
                    m_shipped[i] = std::make_unique<ObjectPlan>();
                    m_fixed[i] = std::make_unique<ObjectPlan>();
                    decodes.refused = true;
                    ReportRefusedPlan(names[i],
                                      "it declares more than 32767 behaviours, more than a plan can number");
                    break;
                }
                if (compiled || budget.End() == LoadEnd::kWithin) {
                    // The reads depend on the words alone: any decode of them tells them.
                    reads.operands.clear();
                    reads.planNameSet.clear();
                    if (!decodes.reads) decodes.reads = std::move(reads);
                    const Decode made{compiled ? runtime.Decoded() : nullptr, runtime.pointerSlotCount};
                    if (compiled) decodes.first = made;
                    decodes.byReading[ReadingOf(*decodes.reads, runtime, firstIndex)] = made;
                }
            }
            if (compiled) continue;
            // A stop ends the decode as it ends the batch's set-up: the plan is not
            // damaged, and nothing more is decoded.
            if (LoadCalledOff() || budget.End() == LoadEnd::kStopped) return;
            if (budget.End() != LoadEnd::kWithin) {
                // What was decoded goes now, not with the object.
                m_shipped[i] = std::make_unique<ObjectPlan>();
                m_fixed[i] = std::make_unique<ObjectPlan>();
                decodes.refused = true;
                ReportRefusedPlan(names[i], budget.Reason());
                compiled = true;
                break;
            }
        }
        if (compiled) continue;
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
