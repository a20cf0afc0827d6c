#pragma once
#include "scene/EngineObject.h"
#include "scene/MatchStats.h"

// A dromer's ratings record: the condition, ratings 0..62, their saved values
// before the boost, the speed-burst reserve and the boost factor.
struct PlayerRatings {
    float values[129];
};
constexpr int kRatingSavedBase = 64;
constexpr int kRatingBurstReserve = 127;
constexpr int kRatingBoost = 128;

void InitPlayerRatings(PlayerRatings& record);
inline float GetCondition(const PlayerRatings& record) {
    return record.values[0];
}
inline float GetRating(const PlayerRatings& record, int i) {
    return record.values[i + 1];
}

// A rating scaled by the condition: the rating itself at full condition, a quarter of it at 0.
inline float GetScaledRating(const PlayerRatings& record, int i) {
    return (0.0075f * GetCondition(record) + 0.25f) * GetRating(record, i);
}

// The boost of the skaters (ids 0-3) grows with the period and, in a
// tournament, with the gauntlet position. It starts from the stored boost,
// which RestoreRatings puts back to 1.
void ApplyRatingBoost(PlayerRatings& record, int id, int period, bool tournament, int ladderPosition);
// The same with the period, mode and ladder of the running match.
void ApplyRatingBoost(PlayerRatings& record, int id);
// Puts back the ratings saved before the boost; gives the boost it had.
float RestoreRatings(PlayerRatings& record);

// The condition phase shared by all six dromers: while set, every dromer tires
// until one is found below 30; then all recover until one reaches 100.
extern uint8_t g_StaminaEnabled;
extern uint8_t g_ConditionDraining;
// One tick of the burst reserve and the condition; tickTime is in seconds.
void UpdateCondition(PlayerRatings& record, float tickTime);

// A dromer (ids 0-5; 4 and 5 are the goalies, even ids the home side).
class PlayerObject : public EngineObject {
public:
    PlayerObject(int id, ObjectDef* def);
    ~PlayerObject() override { m_asPlayer = nullptr; }

    // The per-tick update of the dromer's condition, with the scene's tick time.
    virtual void UpdateCondition();

    // The object this dromer plays toward (for a carrier, the goal it attacks), and a value kept with it.
    int16_t focusId = -1;
    // The dromer this one is in contact with (-1 none); read together with the
    // focus id as one 32-bit word by a decision.
    int16_t contactId = -1;
    // The hold flag the plan functions set and test (0 free).
    int32_t markerValue = 0;
    PlayerRatings ratings;
    MatchStatBlock stats;
    // Set by plan functions and agenda items; the fifth, when not 0, keeps root motion off the surface.
    int16_t stateValues[5] = {-1, 0, 0, -1, 0};
    // What the state values hold.
    enum StateValue { kKnockedOutBy, kFlagW, kFlagX, kSubstituteRow, kFlagY };
    // Values the plan functions set and test.
    struct OptionalValue {
        int32_t value = 0;
        uint8_t set = 0;
    };
    OptionalValue optionalValues[4];
};

// The ratings a dromer starts with for its definition, id and difficulty:
// a skater's player set, then boosted; a goalie's 16 goalie ratings, where the
// home goalie at difficulty 0 takes the special set when there is one. A set
// the definition lacks is taken from set 0, as the team files do.
void LoadDefinitionRatings(PlayerRatings& record, const ObjectDef& def, int id, int difficulty);
