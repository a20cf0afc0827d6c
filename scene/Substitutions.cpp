/*
 * Keeps the ratings and statistics of players in step between the team's rows and the dromers on
 * the field, and answers who may be swapped. While a player is on the field his values live in the
 * PlayerObject; on the bench they live in the row of the TeamRecord. SubstitutePlayer saves the
 * outgoing player into his row, credits the incoming one for his bench time, and loads him into
 * the same object. The health checks read whichever copy is current, against a limit set by the
 * difficulty.
 */
#include "scene/Substitutions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"

namespace {

// Counts from 0, as the rows do. The object's ratings.values has one more entry in front, so
// health is entry 15 of a row and entry 16 of the object.
constexpr int kHealth = 15;
constexpr int kFirstMine = 54;
constexpr int kFirstSwarf = 55;
constexpr float kNearDistance = 10.0f;
// At difficulty 0 a benched player gets 100 health back in 450 s.
constexpr float kRecoveryMsPerFactor = 13500.0f;
constexpr int kSpecialGoalieSet = 3;
constexpr int kGoalieBlock = 2;

// Null if the block is empty or holds something other than a player; callers have to check.
PlayerObject* PlayingDromer(const TeamRecord& team, int block) {
    return dynamic_cast<PlayerObject*>(team.objects[block]);
}

int32_t MatchTime() {
    const Match* match = TheMatch();
    return match ? match->GetCurrentMatchTime() : 0;
}

bool ValidRow(int row) {
    return row >= 0 && row < kTeamRows;
}

TeamRecord* Team(const Sceneman& scene, int side) {
    return side == 0 ? scene.GetHomeTeam() : side == 1 ? scene.GetAwayTeam() : nullptr;
}

// The row leaves out the object's values[0], so the copy starts at entry 1. LoadFromRow makes the
// same shift the other way; the two must change together.
void SaveIntoRow(TeamRecord& team, int row, const PlayerObject& dromer) {
    std::copy_n(dromer.ratings.values + 1, kPlayerRatingCount, team.ratings[row]);
    std::copy_n(dromer.stats.values, kMatchStatCount, team.statistics[row]);
}

void LoadFromRow(PlayerObject& dromer, const TeamRecord& team, int row) {
    std::copy_n(team.ratings[row], kPlayerRatingCount, dromer.ratings.values + 1);
    std::copy_n(team.statistics[row], kMatchStatCount, dromer.stats.values);
}

// Copies a rating set over ratings, health excepted.
void CopyRatingsButHealth(const std::vector<float>& set, float* ratings) {
    // A set shorter than a row changes just the ratings it has. Health is left out so that a
    // change of difficulty neither heals nor hurts a player.
    const int n = std::min<int>(kPlayerRatingCount, static_cast<int>(set.size()));
    for (int i = 0; i < n; ++i) {
        if (i != kHealth) ratings[i] = set[i];
    }
}

}  // namespace

int MatchDifficulty() {
    const Match* match = TheMatch();
    return match ? match->GetDifficulty() : 0;
}

// Gives 3, 6 or 9 for difficulty 0, 1 or 2, and 3 for a value outside that range. It serves both
// as the health at or below which a player is nearly out and as the speed of bench recovery.
float DifficultyFactor(int difficulty) {
    if (difficulty < 0 || difficulty > 2) difficulty = 0;
    return 3.0f * static_cast<float>(difficulty + 1);
}

float PlayerHealth(const Sceneman& scene, int side, int row) {
    const TeamRecord* team = Team(scene, side);
    if (!team || !ValidRow(row)) return 0.0f;
    // The row of a playing player is not updated as he plays, so his health is read from the
    // object. If that object is missing, the row's value is used after all.
    const int block = row == team->firstPlayingRow ? 0 : row == team->secondPlayingRow ? 1 : -1;
    if (block >= 0) {
        if (const PlayerObject* dromer = PlayingDromer(*team, block))
            return GetRating(dromer->ratings, kHealth);
    }
    return team->ratings[row][kHealth];
}

bool AllDromersNearlyOut(const Sceneman& scene) {
    const float limit = DifficultyFactor(MatchDifficulty());
    for (int id = 0; id < 4; ++id) {
        const auto* dromer = dynamic_cast<const PlayerObject*>(scene.GetObject(id));
        // A missing dromer makes the answer false. Health equal to the limit counts as nearly out:
        // 3 at difficulty 0.
        if (!dromer || GetRating(dromer->ratings, kHealth) > limit) return false;
    }
    return true;
}

bool AllPlayersNearlyOut(const Sceneman& scene, int side) {
    if (!Team(scene, side)) return false;
    const float limit = DifficultyFactor(MatchDifficulty());
    for (int row = 0; row < kTeamRows; ++row) {
        if (PlayerHealth(scene, side, row) > limit) return false;
    }
    return true;
}

bool AllPlayersKnockedOut(const Sceneman& scene, int side) {
    if (!Team(scene, side)) return false;
    for (int row = 0; row < kTeamRows; ++row) {
        // Tests against 0 and not the difficulty limit, so a player nearly out still counts as
        // standing.
        if (PlayerHealth(scene, side, row) > 0.0f) return false;
    }
    return true;
}

// Bit 0 of the slot is the side, and slots 2 and 3 are the second places: slot 2 is home, block 1,
// with block 0 as the partner.
bool CanSubstitute(const Sceneman& scene, int slot, int row) {
    if (slot < 0 || slot > 3 || !ValidRow(row)) return false;
    const TeamRecord* team = Team(scene, slot & 1);
    if (!team || row == team->firstPlayingRow || row == team->secondPlayingRow) return false;
    if (const PlayerObject* other = PlayingDromer(*team, slot < 2 ? 1 : 0)) {
        // The partner may have this row down as his own substitute; refusing it keeps one player
        // from being brought in for both places.
        if (row == other->stateValues[PlayerObject::kSubstituteRow]) return false;
    }
    // The health stored in the row counts, without bench recovery, and it must be above the limit:
    // exactly 3 at difficulty 0 is refused.
    return team->ratings[row][kHealth] > DifficultyFactor(MatchDifficulty());
}

// Finds the rows not playing, in rising order. Of four rows with 0 and 2 playing, it gives 1 and
// 3. An invalid line-up, or one row in both places, leaves the pair as constructed.
SubstitutionPair GetSubstitutionPair(const TeamRecord& team) {
    const int f = team.firstPlayingRow;
    const int s = team.secondPlayingRow;
    SubstitutionPair pair;
    if (!ValidRow(f) || !ValidRow(s) || f == s) return pair;
    for (int row = 0; row < kTeamRows; ++row) {
        if (row == f || row == s) continue;
        (pair.first < 0 ? pair.first : pair.second) = row;
    }
    return pair;
}

// Works out the health without changing the record, and may return more than 100; SubstitutePlayer
// applies the cap. A bench time of 0 means there is nothing to recover.
float BenchRecovery(const Sceneman& scene, const TeamRecord& team, int row) {
    if (!ValidRow(row)) return 0.0f;
    const float health = team.ratings[row][kHealth];
    if (team.benchTime[row] == 0) return health;
    // The bench time is an unsigned count of ms, as the match clock keeps it.
    const uint32_t benched = static_cast<uint32_t>(MatchTime()) - static_cast<uint32_t>(team.benchTime[row]);
    // At difficulty 0 a point takes 13500 / 3 = 4500 ms, so 45 s on the bench gives 10 points. At
    // difficulty 2 a point takes 1500 ms and the same time gives 30.
    return static_cast<float>(benched) / (kRecoveryMsPerFactor / DifficultyFactor(MatchDifficulty())) +
           health;
}

// Brings the rows of the playing players up to date from their objects, which play on unchanged. A
// place with no valid row or no dromer is skipped.
void SyncTeamLineups(Sceneman& scene) {
    for (int side = 0; side < 2; ++side) {
        TeamRecord* team = Team(scene, side);
        if (!team) continue;
        const int rows[2] = {team->firstPlayingRow, team->secondPlayingRow};
        for (int block = 0; block < 2; ++block) {
            const PlayerObject* dromer = PlayingDromer(*team, block);
            if (dromer && ValidRow(rows[block])) SaveIntoRow(*team, rows[block], *dromer);
        }
    }
}

int CountMinesAndSwarfNear(const Sceneman& scene, int id) {
    EngineObject* object = scene.GetObject(id);
    if (!object) return 0;
    const std::array<float, 3> at = object->GetWorldPosition();
    int n = 0;
    const auto countFrom = [&](int first, int count) {
        for (int i = 0; i < count; ++i) {
            EngineObject* other = scene.GetObject(first + i);
            // Ids of a kind are taken to follow one another, so the first gap ends the count.
            if (!other) break;
            const std::array<float, 3> p = other->GetWorldPosition();
            const float dx = p[0] - at[0], dy = p[1] - at[1], dz = p[2] - at[2];
            // A distance of exactly 10 counts. The object asked about is not left out, so one
            // within the counted ids counts itself.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) <= kNearDistance) ++n;
        }
    };
    countFrom(kFirstMine, scene.GetMineCount());
    countFrom(kFirstSwarf, scene.GetSwarfCount());
    return n;
}

// False means a slot or row out of range. Where the place has no dromer or the row no definition,
// nothing is changed and the result is still true.
bool Sceneman::SubstitutePlayer(int slot, int row) {
    if (slot < 0 || slot > 3 || !ValidRow(row)) return false;
    TeamRecord* team = Team(*this, slot & 1);
    const int block = slot < 2 ? 0 : 1;
    PlayerObject* dromer = team ? PlayingDromer(*team, block) : nullptr;
    if (!dromer) return true;
    // A reference into the record: the assignment at the end changes the team's line-up through
    // it.
    int32_t& playing = block == 0 ? team->firstPlayingRow : team->secondPlayingRow;
    ObjectDef* incoming = team->definitions[kTeamRowBlocks[row]].get();
    if (!incoming) return true;
    const int32_t now = MatchTime();
    if (ValidRow(playing)) {
        // Done before the save, as ApplyRatingBoost comes after the load below, so the row holds
        // ratings without the boost and it does not build up from one substitution to the next.
        RestoreRatings(dromer->ratings);
        SaveIntoRow(*team, playing, *dromer);
        team->benchTime[playing] = now;
    }
    if (team->benchTime[row] != 0) {
        team->ratings[row][kHealth] = std::min(100.0f, BenchRecovery(*this, *team, row));
        // Cleared once the recovery is in the row, or the same bench time would be credited again.
        team->benchTime[row] = 0;
    }
    const int id = dromer->GetId();
    // The object itself stays, so dromer is still valid afterwards. The row is loaded after this
    // call so that its values are the ones that stand.
    ReplaceObjectDefinition(id, incoming);
    dromer->UpdateTransformAtLod();
    LoadFromRow(*dromer, *team, row);
    ApplyRatingBoost(dromer->ratings, id);
    // Lies outside what LoadFromRow copies, so it has to be set by itself for the incoming player.
    dromer->ratings.values[0] = 100.0f;
    playing = row;
    return true;
}

void ApplyDifficultyRatings(Sceneman& scene, int n) {
    if (n < 0 || n > 2) return;
    for (int side = 0; side < 2; ++side) {
        TeamRecord* team = Team(scene, side);
        if (!team) continue;
        for (int row = 0; row < kTeamRows; ++row) {
            const ObjectDef* def = team->definitions[kTeamRowBlocks[row]].get();
            // A row whose definition has no ratings of kind 1, or no set for this difficulty,
            // keeps what it has.
            if (!def || def->ratingKind != 1 || !def->ratingSets[n]) continue;
            const std::vector<float>& set = *def->ratingSets[n];
            const int32_t playing = row == 0 ? team->firstPlayingRow : team->secondPlayingRow;
            // The object is written only if row 0 is in the first place or row 1 in the second.
            // With firstPlayingRow at 2, row 0 is not in its place and its set goes into the
            // record.
            PlayerObject* dromer = row < 2 && playing == row ? PlayingDromer(*team, row) : nullptr;
            if (dromer) {
                // The boost is taken off before the new set is copied and put on again afterwards,
                // so it acts on the new ratings.
                RestoreRatings(dromer->ratings);
                CopyRatingsButHealth(set, dromer->ratings.values + 1);
                ApplyRatingBoost(dromer->ratings, dromer->GetId());
            } else {
                CopyRatingsButHealth(set, team->ratings[row]);
            }
        }
    }
    // Difficulty 0 also gives the home goalie a set of his own, cut to the goalie's rating count.
    // It is copied whole, with no entry left out.
    if (n == 0) {
        const TeamRecord* home = scene.GetHomeTeam();
        auto* goalie = home ? dynamic_cast<PlayerObject*>(home->objects[kGoalieBlock]) : nullptr;
        const ObjectDef* def = goalie ? home->definitions[kGoalieBlock].get() : nullptr;
        if (def && def->ratingSets[kSpecialGoalieSet]) {
            const std::vector<float>& set = *def->ratingSets[kSpecialGoalieSet];
            const int count = std::min<int>(kGoalieRatingCount, static_cast<int>(set.size()));
            std::copy_n(set.begin(), count, goalie->ratings.values + 1);
        }
    }
}
