#pragma once
#include "scene/EngineObject.h"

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

// A dromer (ids 0-5; 4 and 5 are the goalies).
class PlayerObject : public EngineObject {
public:
    PlayerObject(int id, ObjectDef* def) : EngineObject(id, def) { InitPlayerRatings(ratings); }
    // The per-tick update of the dromer's condition (stamina).
    virtual void UpdateCondition() {}

    PlayerRatings ratings;
};
