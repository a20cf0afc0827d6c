#pragma once
#include "scene/EngineObject.h"
#include "scene/MatchStats.h"

// A dromer's ratings record: the condition, ratings 0..62, their saved values
// before the boost, the speed-burst reserve and the boost factor.
struct PlayerRatings {
    float values[129];
};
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

// A dromer (ids 0-5; 4 and 5 are the goalies).
class PlayerObject : public EngineObject {
public:
    PlayerObject(int id, ObjectDef* def) : EngineObject(id, def) { InitPlayerRatings(ratings); }
    // The per-tick update of the dromer's condition (stamina).
    virtual void UpdateCondition() {}

    // The object this dromer plays toward (for a carrier, the goal it attacks), and a value kept with it.
    int16_t focusId = -1;
    int32_t markerValue = 0;
    PlayerRatings ratings;
    MatchStatBlock stats;
    // Set by plan functions and agenda items; the fifth, when not 0, keeps root motion off the surface.
    int16_t stateValues[5] = {-1, 0, 0, -1, 0};
    // Values the plan functions set and test.
    struct OptionalValue {
        int32_t value = 0;
        uint8_t set = 0;
    };
    OptionalValue optionalValues[4];
};
