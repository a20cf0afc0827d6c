/*
 * Checks how a player's ratings are initialised, loaded from a definition, boosted, restored and
 * worn down by play. A PlayerRatings holds the condition in values[0] and rating i in values[1 +
 * i], with further slots for the burst reserve and the boost. Definition ratings are loaded first,
 * the boost is then applied over them, and RestoreRatings undoes it. Whether condition drains or
 * recovers is a single global phase shared by all players, so one player's update can change the
 * next one's result.
 */
#include <algorithm>

#include "scene/GauntletLadder.h"
#include "scene/PlayerObject.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

PlayerRatings Ratings() {
    PlayerRatings r;
    InitPlayerRatings(r);
    return r;
}

class PlayerObjectTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // UpdateCondition reads and turns these globals, so each test starts from stamina on, the
        // draining phase and no tournament.
        g_StaminaEnabled = 1;
        g_ConditionDraining = 1;
        g_TournamentMode = 0;
    }
    void TearDown() override {
        g_StaminaEnabled = 1;
        g_ConditionDraining = 1;
        SceneTest::TearDown();
    }
};

TEST_F(PlayerObjectTest, InitialRatingsAndScaling) {
    PlayerRatings r = Ratings();
    EXPECT_EQ(GetCondition(r), 100.0f);
    EXPECT_EQ(GetRating(r, 0), 5.0f);
    EXPECT_EQ(GetRating(r, 4), 7.0f);
    EXPECT_EQ(GetRating(r, 15), 100.0f);
    EXPECT_EQ(r.values[kRatingBurstReserve], 1.0f);
    EXPECT_EQ(r.values[kRatingBoost], 1.0f);
    EXPECT_FLOAT_EQ(GetScaledRating(r, 4), 7.0f);
    r.values[0] = 0.0f;
    // Condition scales a rating: at 100 it counts in full, at 0 a quarter is left, 7 * 0.25 =
    // 1.75.
    EXPECT_FLOAT_EQ(GetScaledRating(r, 4), 1.75f);
}

TEST_F(PlayerObjectTest, BoostByPeriodAndLadderIsLimitedAndRestored) {
    struct Case {
        const char* label;
        int id, period;
        bool tournament;
        int ladder;
        float boost;
    };
    // Both exhibition boosts fit 1 + 0.05 * period. A tournament boost depends on the ladder as
    // well.
    const Case cases[] = {
        {"exhibition, period 1", 0, 1, false, 0, 1.05f},
        {"exhibition, period 3", 3, 3, false, 0, 1.15f},
        {"tournament at ladder 3, period 1: exactly 1, nothing boosted", 1, 1, true, 3, 1.0f},
        {"tournament at ladder 5, period 2", 2, 2, true, 5, 1.11f},
        {"a goalie is never boosted", 4, 3, false, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerRatings r = Ratings();
        // Picked to meet the limits: at 1.05, 11.9 would be 12.495 and stops at 12, 14.5 would be
        // 15.225 and stops at 15, and -2 is raised to 0. Rating 4 passes 12 freely, because its
        // limit is 15.
        const float before[] = {10.0f, 11.9f, 14.5f, 10.0f, 12.0f, -2.0f, 9.0f,
                                10.0f, 10.0f, 9.0f,  8.0f,  8.0f,  8.0f,  11.5f};
        for (int i = 0; i < 14; ++i) r.values[1 + i] = before[i];
        ApplyRatingBoost(r, c.id, c.period, c.tournament, c.ladder);
        EXPECT_NEAR(r.values[kRatingBoost], c.boost, 1e-5f);
        for (int i = 0; i < 14; ++i) {
            const bool boosted =
                i == 0 || i == 1 || i == 2 || i == 3 || i == 4 || i == 5 || i == 8 || i == 13;
            const float limit = (i == 2 || i == 4 || i == 5 || i == 8) ? 15.0f : 12.0f;
            // A boost of exactly 1 skips the clamping too, so -2 stays -2 in the goalie and ladder
            // 3 cases.
            const float expected = boosted && c.boost != 1.0f
                                       ? std::clamp(before[i] * r.values[kRatingBoost], 0.0f, limit)
                                       : before[i];
            EXPECT_FLOAT_EQ(GetRating(r, i), expected) << "rating " << i;
        }
        // Returns the boost that was in force and sets it back to 1. The old values have to come
        // from a copy: dividing the clamped 12 by 1.05 would give about 11.43, not 11.9.
        EXPECT_NEAR(RestoreRatings(r), c.boost, 1e-5f);
        EXPECT_EQ(r.values[kRatingBoost], 1.0f);
        for (int i = 0; i < 14; ++i) EXPECT_EQ(GetRating(r, i), before[i]) << "rating " << i;
    }
}

TEST_F(PlayerObjectTest, RatingSetByKindIdAndDifficulty) {
    struct Case {
        const char* label;
        int kind, id, difficulty;
        bool special, lacksSet2;
        float expected;  // rating 6 (never boosted) comes from set k as 10 * (k + 1)
    };
    const Case cases[] = {
        {"a skater takes the difficulty's set", 1, 0, 1, false, false, 20.0f},
        {"a skater without the set falls back to set 0", 1, 2, 2, false, true, 10.0f},
        {"the home goalie at difficulty 0 takes the special set", 2, 4, 0, true, false, 40.0f},
        {"the away goalie never does", 2, 5, 0, true, false, 10.0f},
        {"the home goalie above difficulty 0 takes its set", 2, 4, 1, true, false, 20.0f},
        {"the home goalie without a special set", 2, 4, 0, false, false, 10.0f},
        {"a goalie without the set falls back to set 0", 2, 5, 2, false, true, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ObjectDef def;
        def.ratingKind = c.kind;
        for (int k = 0; k < 4; ++k) {
            // Sets 0 and 1 always exist, set 2 unless the case lacks it, and set 3 only as the
            // special set. An expected 40 therefore means set 3, and 10 means set 0.
            if ((k == 3 && !c.special) || (k == 2 && c.lacksSet2)) continue;
            def.ratingSets[k] = std::make_unique<std::vector<float>>(kPlayerRatingCount, 1.0f);
            (*def.ratingSets[k])[6] = 10.0f * (k + 1);
        }
        // Fresh ratings start with 5 in rating 20 while the sets hold 1 there, which tells a
        // loaded rating from an untouched one.
        PlayerRatings r = Ratings();
        LoadDefinitionRatings(r, def, c.id, c.difficulty);
        EXPECT_FLOAT_EQ(GetRating(r, 6), c.expected);
        // A goalie's ratings past its sixteen keep their initial values.
        EXPECT_EQ(GetRating(r, 20), c.kind == 2 ? 5.0f : 1.0f);
    }
}

TEST_F(PlayerObjectTest, ConstructorBoostsSkatersAndSetsThePartnerDevice) {
    for (int id : {0, 1, 4, 5}) {
        ObjectDef def = NullDef("Dromer", 1);
        def.ratingKind = id < 4 ? 1 : 2;
        // Only set 0 is given. Skaters 0 and 1 then show 10 * 1.05 = 10.5, the exhibition boost of
        // period 1, while goalies 4 and 5 keep 10.
        def.ratingSets[0] = std::make_unique<std::vector<float>>(kPlayerRatingCount, 10.0f);
        PlayerObject dromer(id, &def);
        EXPECT_EQ(dromer.GetPartnerId(), (id & 1) ? 87 : 86);
        EXPECT_FLOAT_EQ(GetRating(dromer.ratings, 0), id < 4 ? 10.5f : 10.0f);
        EXPECT_EQ(dromer.stateValues[0], -1);
        EXPECT_EQ(dromer.stateValues[3], -1);
        EXPECT_EQ(dromer.optionalValues[2].set, 0);
    }
}

TEST_F(PlayerObjectTest, ConditionUpdate) {
    const float f = 1.0f / 30.0f;
    struct Case {
        const char* label;
        float stamina, condition;
        uint8_t draining, enabled;
        float reserve;
        float condAfter;
        uint8_t drainingAfter;
    };
    // The rates are per second, and f is one step of a thirtieth. The phase is checked before the
    // step: a player at 29 while draining already gains 1.75 * f, and one at 100 while recovering
    // already loses 1.25 * f.
    const Case cases[] = {
        {"draining", 5.0f, 80.0f, 1, 1, 1.0f, 80.0f - 1.25f * f, 1},
        {"recovering", 5.0f, 80.0f, 0, 1, 1.0f, 80.0f + 1.75f * f, 0},
        {"below 30 the phase turns before the step", 5.0f, 29.0f, 1, 1, 1.0f, 29.0f + 1.75f * f, 0},
        {"at 100 the phase turns back", 5.0f, 100.0f, 0, 1, 1.0f, 100.0f - 1.25f * f, 1},
        {"stamina 15 rises while draining", 15.0f, 50.0f, 1, 1, 1.0f, 50.0f + 0.25f * f, 1},
        {"stamina 15 rises while recovering, limited to 100", 15.0f, 99.999f, 0, 1, 1.0f, 100.0f, 0},
        {"stamina off: the reserve still refills", 5.0f, 50.0f, 1, 0, 0.5f, 50.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerRatings r = Ratings();
        // Stamina is rating 1 and so sits in values[2].
        r.values[2] = c.stamina;
        r.values[0] = c.condition;
        r.values[kRatingBurstReserve] = c.reserve;
        g_ConditionDraining = c.draining;
        g_StaminaEnabled = c.enabled;
        UpdateCondition(r, f);
        EXPECT_FLOAT_EQ(GetCondition(r), c.condAfter);
        EXPECT_EQ(g_ConditionDraining, c.drainingAfter);
        // The reserve grows by a factor, limited to 1. With stamina 5 and reserve 0.5 that is 0.5
        // * (0.65 / 30 + 1), about 0.511, even when stamina is switched off and the condition
        // stands still.
        const float grown = c.reserve * (((c.stamina - 4.0f) * 0.15f + 0.5f) * f + 1.0f);
        EXPECT_FLOAT_EQ(r.values[kRatingBurstReserve], std::min(1.0f, grown));
    }
}

TEST_F(PlayerObjectTest, DromersTireAndRecoverTogether) {
    const float f = 1.0f / 30.0f;
    PlayerRatings tired = Ratings(), fresh = Ratings();
    // Just above 30, so the check before the first step still sees draining, and that step takes
    // the condition below 30.
    tired.values[0] = 30.01f;
    fresh.values[0] = 90.0f;
    // The tired dromer drops below 30; at its next update all turn to recovery.
    UpdateCondition(tired, f);
    UpdateCondition(fresh, f);
    EXPECT_EQ(g_ConditionDraining, 1);
    EXPECT_LT(GetCondition(tired), 30.0f);
    // This update finds the condition under 30 and turns the shared phase, so the fresh player
    // recovers next although its own condition never was low.
    UpdateCondition(tired, f);
    EXPECT_EQ(g_ConditionDraining, 0);
    const float before = GetCondition(fresh);
    UpdateCondition(fresh, f);
    EXPECT_GT(GetCondition(fresh), before);
    // A recovering dromer that reaches exactly 100 turns everyone back.
    fresh.values[0] = 100.0f;
    UpdateCondition(fresh, f);
    EXPECT_EQ(g_ConditionDraining, 1);
    // The recovery step has brought the tired player back to at least 30; below that, its next
    // update would turn the phase to recovery again.
    const float tiredBefore = GetCondition(tired);
    UpdateCondition(tired, f);
    EXPECT_EQ(g_ConditionDraining, 1);
    EXPECT_LT(GetCondition(tired), tiredBefore);
}

}  // namespace
