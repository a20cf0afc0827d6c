#pragma once
// An object's plans as the plan layer keeps them: the words of every named
// plan in its shipped and its fixed variant and the run times decoded from
// them. The scene holds a set per object, made by the plan service, and runs
// the run time it hands out.
#include <cstdint>
#include <string>
#include <vector>

class EngineObject;
class PlanRuntime;

class PlanSet {
public:
    virtual ~PlanSet() = default;

    // Reads the shipped and fixed words of every named plan; the run times
    // made before stay.
    virtual void LoadWords(const std::vector<std::string>& names) = 0;
    virtual bool HasWords() const = 0;
    // Decodes both variants of every plan into new run times for the owner;
    // the first plan that gives none is reported and the ones after it stay
    // undecoded. The run times name the plans by the owner's strings.
    virtual void Compile(EngineObject& owner, const std::vector<std::string>& names) = 0;
    virtual bool HasRuntimes() const = 0;
    // The run time of plan `index` in the fixed or the shipped variant, not
    // yet instantiated; where no plan has that index, one that will run the
    // minimal plan. Null while nothing is compiled.
    virtual PlanRuntime* Select(EngineObject& owner, uint16_t index, bool fixed) = 0;
};
