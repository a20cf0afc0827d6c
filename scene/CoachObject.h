#pragma once
#include <array>

#include "scene/EngineObject.h"

class PlayerObject;
class Sceneman;

// The two coaches (92 home, 93 away).
class CoachObject : public EngineObject {
public:
    CoachObject(int id, ObjectDef* def) : EngineObject(id, def) {}
};

// The coach's team checks: which of the 13 check slots are on this tick.
constexpr int kCoachCheckSlots = 13;
std::array<bool, kCoachCheckSlots> CheckAITable(Sceneman& scene);
// The coach's tick: the table, each dromer's rules, substitution requests and
// starters sent back in.
void RunTeamAiChecks(Sceneman& scene);
void CheckDromer(Sceneman& scene, PlayerObject& dromer, const std::array<bool, kCoachCheckSlots>& enabled);
// The nearest multiplier that is not spinning, or 102 when none.
int ChooseMultiplier(Sceneman& scene, EngineObject& dromer);
bool AiManagesDromer(Sceneman& scene, int id);
// The bench row the dromer should give way to, or -1.
int ChooseSubstitute(Sceneman& scene, PlayerObject& dromer);
void ReturnStarter(Sceneman& scene, int side);
