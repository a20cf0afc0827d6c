/*
 * Sets up a dromer and keeps its ratings record up to date. The constructor fills in start values,
 * then lets the definition's set for the current difficulty overwrite them, and a skater is
 * boosted last by period and ladder position. A boosted record must go through RestoreRatings
 * before it is boosted again, because the stored factor accumulates and the saved ratings would be
 * overwritten with boosted ones. Each tick then moves the burst reserve and the condition, whose
 * draining or recovering phase is shared by all dromers.
 */
#include "scene/PlayerObject.h"

#include <algorithm>
#include <cmath>

#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/Sceneman.h"

uint8_t g_StaminaEnabled = 1;
uint8_t g_ConditionDraining = 1;

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr int kKeyboardDevice = 86;
constexpr int kGamepadDevice = 87;
constexpr int kSpecialGoalieSet = 3;

// The ratings a boost touches, with the limit of each.
struct BoostedRating {
    // A rating number, not an array place: rating i lives at values[1 + i] and its saved copy at
    // values[64 + i].
    int index;
    float limit;
};
constexpr BoostedRating kBoosted[] = {{0, 12.0f}, {1, 12.0f}, {3, 12.0f}, {13, 12.0f},
                                      {2, 15.0f}, {4, 15.0f}, {5, 15.0f}, {8, 15.0f}};

// Only difficulties 0-2 name a set; a set the definition lacks falls back to set 0.
const std::vector<float>* RatingSet(const ObjectDef& def, int set, bool special) {
    // Set 3 passes this range check only when the caller asks for the special set. The result is
    // null when set 0 is missing too, so callers test it.
    if (!special && (set < 0 || set > 2)) set = 0;
    if (!def.ratingSets[set]) set = 0;
    return def.ratingSets[set].get();
}

}  // namespace

void InitPlayerRatings(PlayerRatings& record) {
    for (float& v : record.values) v = 0.0f;
    record.values[0] = 100.0f;
    for (int i = 0; i < kPlayerRatingCount; ++i) record.values[1 + i] = 5.0f;
    record.values[1 + 4] = 7.0f;
    record.values[1 + 15] = 100.0f;
    record.values[kRatingBurstReserve] = 1.0f;
    record.values[kRatingBoost] = 1.0f;
}

void ApplyRatingBoost(PlayerRatings& record, int id, int period, bool tournament, int ladderPosition) {
    if (id > 3) return;
    float& boost = record.values[kRatingBoost];
    // From a stored 1, ladder position 0 in period 1 gives 1 - 0.09 = 0.91, while position 3 in
    // period 1 leaves exactly 1.
    if (tournament) {
        boost += static_cast<float>(ladderPosition - 3) * 0.03f;
        boost += static_cast<float>(period - 1) * 0.05f;
    } else {
        boost += static_cast<float>(period) * 0.05f;
    }
    // A factor of 1 saves nothing; RestoreRatings tests for the same value, so it does not copy
    // back places that were never filled.
    if (boost == 1.0f) return;
    for (const BoostedRating& r : kBoosted) {
        float& rating = record.values[1 + r.index];
        record.values[kRatingSavedBase + r.index] = rating;
        // A boost of 1.1 lifts a 10 to 11, while 11.5 would reach 12.65 and is held at a limit of
        // 12.
        rating = std::clamp(rating * boost, 0.0f, r.limit);
    }
}

void ApplyRatingBoost(PlayerRatings& record, int id) {
    const Match* match = TheMatch();
    ApplyRatingBoost(record, id, match ? match->GetPeriod() : 1, IsTournamentMode(), GetLadderPosition());
}

float RestoreRatings(PlayerRatings& record) {
    const float previous = record.values[kRatingBoost];
    if (previous != 1.0f) {
        for (const BoostedRating& r : kBoosted)
            record.values[1 + r.index] = record.values[kRatingSavedBase + r.index];
    }
    record.values[kRatingBoost] = 1.0f;
    return previous;
}

void UpdateCondition(PlayerRatings& record, float tickTime) {
    const float stamina = GetRating(record, 1);
    float& reserve = record.values[kRatingBurstReserve];
    // Growth is proportional: at stamina 4 the reserve gains half of itself per second, and a
    // reserve of 0 stays 0. This runs even while the condition is switched off below.
    reserve = std::min(1.0f, reserve * (((stamina - 4.0f) * 0.15f + 0.5f) * tickTime + 1.0f));
    if (!g_StaminaEnabled) return;
    float& condition = record.values[0];
    // Each dromer tests the shared phase with its own condition before its own step.
    if (g_ConditionDraining) {
        if (condition < 30.0f) g_ConditionDraining = 0;
    } else if (condition >= 100.0f) {
        g_ConditionDraining = 1;
    }
    if (g_ConditionDraining) {
        // Stamina 5 loses 1.25 a second, about 56 seconds from 100 down to 30, and regains 1.75 a
        // second in the other phase.
        condition -= (2.0f - stamina * 0.15f) * tickTime;
    } else {
        condition += (2.5f - stamina * 0.15f) * tickTime;
    }
    condition = std::clamp(condition, 0.0f, 100.0f);
}

void LoadDefinitionRatings(PlayerRatings& record, const ObjectDef& def, int id, int difficulty) {
    if (def.ratingKind == 1) {
        if (const std::vector<float>* set = RatingSet(def, difficulty, false)) {
            const int n = std::min<int>(kPlayerRatingCount, static_cast<int>(set->size()));
            for (int i = 0; i < n; ++i) record.values[1 + i] = (*set)[i];
        }
        // Boosting after the copy makes the saved values the unboosted ones. Ratings past the end
        // of a short set keep what the record already held.
        ApplyRatingBoost(record, id);
    } else if (def.ratingKind == 2) {
        const bool special = id == 4 && difficulty == 0 && def.ratingSets[kSpecialGoalieSet];
        if (const std::vector<float>* set =
                RatingSet(def, special ? kSpecialGoalieSet : difficulty, special)) {
            const int n = std::min<int>(kGoalieRatingCount, static_cast<int>(set->size()));
            for (int i = 0; i < n; ++i) record.values[1 + i] = (*set)[i];
        }
    }
}

PlayerObject::PlayerObject(int objectId, ObjectDef* def) : EngineObject(objectId, def) {
    m_asPlayer = this;
    InitPlayerRatings(ratings);
    UpdateTransform(rootComponent);
    if (def) {
        orientation.cosX = std::cos(def->elevation * kDegrees);
        orientation.sinX = std::sin(def->elevation * kDegrees);
        orientation.RotateX();
        orientation.cosZ = std::cos(def->azimuth * kDegrees);
        orientation.sinZ = std::sin(def->azimuth * kDegrees);
        orientation.RotateZ();
        const Match* match = TheMatch();
        LoadDefinitionRatings(ratings, *def, objectId, match ? match->GetDifficulty() : 0);
    }
    focusId = -1;
    contactId = -1;
    markerValue = 0;
    partnerId = (objectId & 1) ? kGamepadDevice : kKeyboardDevice;
}

// The :: reaches the free function, which this method's own name hides. With no match the tick
// time is 0, so neither the reserve nor the condition moves.
void PlayerObject::UpdateCondition() {
    const Match* match = TheMatch();
    ::UpdateCondition(ratings, match ? match->tickTime : 0.0f);
}
