/*
 * Writes a tournament run to a numbered slot and brings it back. Saving gathers ladder, teams,
 * line-up, statistics, health and awards into a record, which is encoded as a fixed-size block of
 * bytes. Loading decodes and checks the whole block before it touches the game, then loads the
 * teams, restores the line-up and only then hands out statistics and health, because the rows in
 * play decide where those go. For a playing dromer the live object holds the values; for the other
 * rows the team record does. Access to live statistics and substitutions goes through a
 * replaceable host.
 */
#include "scene/SaveGame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "app/core/AppContext.h"
#include "app/core/FileStream.h"
#include "app/core/FileSystem.h"
#include "app/core/GameSingletons.h"
#include "base/BoundedReader.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"

SaveGameHost& TheSaveGameHost() {
    return GamePort<SaveGameHost, InertSaveGameHost>(GameSingletons::SaveGamePort);
}

bool PlayerSaveGameHost::SubstitutePlayer(Sceneman& scene, int slot, int row) {
    return scene.SubstitutePlayer(slot, row);
}

// The buffer needs room for a dromer's full set of statistics. An object that is not a player
// leaves it untouched, so the caller's earlier values stand.
void PlayerSaveGameHost::ReadLiveStatistics(const EngineObject& dromer, float* statistics) {
    if (const auto* player = dynamic_cast<const PlayerObject*>(&dromer))
        std::copy(std::begin(player->stats.values), std::end(player->stats.values), statistics);
}

void PlayerSaveGameHost::WriteLiveStatistics(EngineObject& dromer, const float* statistics) {
    if (auto* player = dynamic_cast<PlayerObject*>(&dromer))
        std::copy(statistics, statistics + kMatchStatCount, player->stats.values);
}

namespace {

constexpr char kMagic[4] = {'Q', 'Z', 'T', '1'};
// A rating number: the team record uses it directly as an index, while a live dromer's record
// keeps the same rating one place further on, at values[16].
constexpr int kHealthRating = 15;
// The ladder position after its last opponent is one past the last column.
constexpr int kMaxLadderPosition = kGauntletColumns;
// No health or statistic of a ladder run comes near this; a larger value
// would overflow the sums and whole numbers it goes into. Health beyond it is
// refused, statistics are held to it.
constexpr float kMaxSavedValue = 1e7f;

// Writes the lowest byte first whatever the machine's own byte order: 0x01020304 goes out as 04 03
// 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutI32(std::vector<uint8_t>& out, int32_t v) {
    PutU32(out, static_cast<uint32_t>(v));
}
// Stores the exact bit pattern, so infinities and NaN survive the writing and have to be dealt
// with when decoding.
void PutFloat(std::vector<uint8_t>& out, float v) {
    PutU32(out, std::bit_cast<uint32_t>(v));
}

int32_t GetI32(BoundedReader& in) {
    return static_cast<int32_t>(in.U32());
}
float GetFloat(BoundedReader& in) {
    return std::bit_cast<float>(in.U32());
}

// Gives an empty string for a usable block, otherwise the first problem found, worded for the
// player. Later code uses the row numbers as array indices, so both must be in range, and they
// must differ.
std::string CheckTeam(const SaveTeamBlock& team, const char* side, int teamCount) {
    char why[128];
    if (team.teamNumber < 0 || team.teamNumber >= teamCount) {
        std::snprintf(why, sizeof why, "%s team number %d is not in the catalog", side, team.teamNumber);
        return why;
    }
    const int32_t first = team.firstPlayingRow, second = team.secondPlayingRow;
    if (first < 0 || first >= kTeamRows || second < 0 || second >= kTeamRows || first == second) {
        std::snprintf(why, sizeof why, "%s playing rows %d and %d are not two rows of 0-3", side, first,
                      second);
        return why;
    }
    auto bad = [&](const char* what, int row, float v) {
        std::snprintf(why, sizeof why, "%s %s of row %d is %g, not a number within +-%g", side, what, row,
                      static_cast<double>(v), static_cast<double>(kMaxSavedValue));
        return std::string(why);
    };
    for (int r = 0; r < kTeamRows; ++r) {
        // Written as a negated <= so that NaN is refused as well: every comparison with NaN is
        // false, and a plain > would let it through.
        if (!(std::fabs(team.health[r]) <= kMaxSavedValue)) return bad("health", r, team.health[r]);
    }
    return {};
}

// Which is 0 for the first playing dromer and 1 for the second. The result is null for an empty
// place or an object that is not a player, and callers check for that.
PlayerObject* PlayingDromer(const TeamRecord& team, int which) {
    return dynamic_cast<PlayerObject*>(team.objects[which]);
}

// The path to open for a slot, found whatever its case.
std::string ResolvedSlotPath(int slot) {
    // A slot out of range has an empty path, which is passed on as it is so that the caller can
    // recognise it.
    const std::string path = SaveGamePath(slot);
    return path.empty() ? path : ResolveBackslashPath(path.c_str());
}

// Reads a slot's save; empty when the slot holds none. Only a save's own bytes
// are read: what a longer file holds after them is no part of the save.
std::string ReadSlot(int slot, const Sceneman* scene, SaveGameRecord& record, bool& present) {
    // Tells a slot with no file from one whose file was refused; LoadSaveGame reports only the
    // second.
    present = false;
    const std::string path = SaveGamePath(slot);
    FileStream file;
    // This text stands unless the file is opened. Decoding then replaces it with its own verdict,
    // which is empty for a good save.
    std::string why = "no save";
    if (path.empty()) return why;
    file.Load(path.c_str(), [&](FileStream& save) {
        present = true;
        uint8_t bytes[kSaveGameSize];
        // A short file gives fewer bytes than asked for; the span carries the true count, and
        // DecodeSaveGame refuses it.
        const size_t got = save.Read(bytes, sizeof bytes);
        // Without a loaded catalog the team numbers can only be checked against the largest
        // catalog size.
        const int teamCount = scene && scene->GetCatalog() ? scene->GetCatalog()->Count() : kMaxCatalogTeams;
        why = DecodeSaveGame(std::span<const uint8_t>(bytes, got), teamCount, record);
    });
    return why;
}

}  // namespace

// The order of the fields here is the file format: DecodeSaveGame reads them back in the same
// order, so a change in one needs the same change in the other.
std::vector<uint8_t> EncodeSaveGame(const SaveGameRecord& record) {
    std::vector<uint8_t> out;
    out.reserve(kSaveGameSize);
    out.insert(out.end(), kMagic, kMagic + 4);
    // The field starts out zeroed and the text takes at most one byte less than its size, so the
    // rest is zeros and a terminator is always written.
    uint8_t description[kSaveDescriptionSize] = {};
    const size_t length = strnlen(record.description, kSaveDescriptionSize - 1);
    std::memcpy(description, record.description, length);
    out.insert(out.end(), description, description + kSaveDescriptionSize);
    PutI32(out, record.ladderPosition);
    PutI32(out, record.difficulty);
    for (const SaveTeamBlock& team : record.teams) {
        PutI32(out, team.teamNumber);
        for (const auto& row : team.statistics) {
            for (float v : row) PutFloat(out, v);
        }
        for (float h : team.health) PutFloat(out, h);
        PutI32(out, team.firstPlayingRow);
        PutI32(out, team.secondPlayingRow);
    }
    out.insert(out.end(), record.awardFlags, record.awardFlags + kAwardFlagCount);
    // Pads with zeros to the full size, since DecodeSaveGame refuses anything shorter.
    out.resize(kSaveGameSize, 0);
    return out;
}

// Returns an empty string on success and the reason otherwise. Everything is read into a local
// record that is copied out only at the end, so a refused save leaves the caller's record as it
// was.
std::string DecodeSaveGame(std::span<const uint8_t> bytes, int teamCount, SaveGameRecord& out) {
    if (bytes.size() < static_cast<size_t>(kSaveGameSize)) return "it is shorter than a save";
    BoundedReader in(bytes.first(kSaveGameSize));
    if (std::memcmp(in.Bytes(4).data(), kMagic, 4) != 0) return "it is not a save";
    SaveGameRecord record;
    const auto description = in.Bytes(kSaveDescriptionSize);
    std::memcpy(record.description, description.data(), kSaveDescriptionSize);
    // The field may be full to its last byte, so the terminator goes into the extra place behind
    // it.
    record.description[kSaveDescriptionSize] = 0;
    record.ladderPosition = GetI32(in);
    record.difficulty = GetI32(in);
    for (SaveTeamBlock& team : record.teams) {
        team.teamNumber = GetI32(in);
        for (auto& row : team.statistics) {
            // A ratio of the match statistics is infinite while its divisor is
            // 0, and saves are made with it as it is: such a value reads as 0.
            for (float& v : row) {
                v = GetFloat(in);
                // This has to come before the clamp, which would let NaN through. A finite 2e7 is
                // then held at 1e7.
                if (!std::isfinite(v)) v = 0.0f;
                v = std::clamp(v, -kMaxSavedValue, kMaxSavedValue);
            }
        }
        // Health is not adjusted here as the statistics are; CheckTeam refuses the save if one is
        // out of bounds.
        for (float& h : team.health) h = GetFloat(in);
        team.firstPlayingRow = GetI32(in);
        team.secondPlayingRow = GetI32(in);
    }
    const auto awards = in.Bytes(kAwardFlagCount);
    // Checked before the award bytes are copied, so they are used only if every read up to here
    // succeeded.
    if (!in.Ok()) return "it is shorter than a save";
    std::memcpy(record.awardFlags, awards.data(), kAwardFlagCount);

    char why[96];
    // The upper end is included: a position equal to the number of columns means that the last
    // opponent has been passed.
    if (record.ladderPosition < 0 || record.ladderPosition > kMaxLadderPosition) {
        std::snprintf(why, sizeof why, "ladder position %d is outside 0-%d", record.ladderPosition,
                      kMaxLadderPosition);
        return why;
    }
    if (record.difficulty < 0 || record.difficulty > 2) {
        std::snprintf(why, sizeof why, "difficulty %d is outside 0-2", record.difficulty);
        return why;
    }
    for (int side = 0; side < 2; ++side) {
        std::string bad = CheckTeam(record.teams[side], side ? "away" : "home", teamCount);
        if (!bad.empty()) return bad;
    }
    out = record;
    return {};
}

// Slot 7 gives SAVE07.BIN in the data folder. A slot out of range gives an empty path, which
// callers treat as no such slot.
std::string SaveGamePath(int slot) {
    if (slot < 0 || slot >= kSaveSlotCount) return {};
    char name[16];
    std::snprintf(name, sizeof name, "SAVE%02d.BIN", slot);
    return MakeDataPath(g_AppContext.dataFolder, name).c_str();
}

// Saves only during a tournament with both teams loaded; on failure the reason goes to why, if
// given. Besides writing the file, it brings the team records' statistics up to date from the
// dromers in play.
bool WriteSaveGame(int slot, const char* description, std::string* why) {
    const auto failed = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (!IsTournamentMode()) return failed("no tournament is being played");
    Sceneman* scene = TheSceneman();
    const Match* match = TheMatch();
    const std::string path = ResolvedSlotPath(slot);
    if (path.empty()) return failed("there is no such slot");
    if (!scene || !match || !scene->GetHomeTeam() || !scene->GetAwayTeam())
        return failed("no match is loaded");

    SaveGameRecord record;
    // A long description fills the field without a terminator from strncpy; EncodeSaveGame limits
    // its own read and cuts the text one character shorter.
    if (description) std::strncpy(record.description, description, kSaveDescriptionSize);
    record.ladderPosition = GetLadderPosition();
    record.difficulty = match->GetDifficulty();
    for (int side = 0; side < 2; ++side) {
        TeamRecord& team = side ? *scene->GetAwayTeam() : *scene->GetHomeTeam();
        SaveTeamBlock& block = record.teams[side];
        block.teamNumber = side ? scene->loadedAwayTeam : scene->loadedHomeTeam;
        const int32_t rows[2] = {team.firstPlayingRow, team.secondPlayingRow};
        // Every row starts with the health in the team record; the loop below replaces it for the
        // two rows in play, whose current health is in the live dromer.
        for (int k = 0; k < kTeamRows; ++k) block.health[k] = team.ratings[k][kHealthRating];
        for (int which = 0; which < 2; ++which) {
            PlayerObject* dromer = PlayingDromer(team, which);
            // With no valid row or no player object there is nothing live to read, and the values
            // of the team record are saved.
            if (rows[which] < 0 || rows[which] >= kTeamRows || !dromer) continue;
            // The live statistics go into the team record first, so the copy of the whole table
            // below takes in playing and resting rows alike.
            TheSaveGameHost().ReadLiveStatistics(*dromer, team.statistics[rows[which]]);
            block.health[rows[which]] = GetRating(dromer->ratings, kHealthRating);
        }
        std::memcpy(block.statistics, team.statistics, sizeof block.statistics);
        block.firstPlayingRow = team.firstPlayingRow;
        block.secondPlayingRow = team.secondPlayingRow;
    }
    for (int n = 0; n < kAwardFlagCount; ++n)
        record.awardFlags[n] = static_cast<uint8_t>(match->GetAwardFlag(n));

    const std::vector<uint8_t> bytes = EncodeSaveGame(record);
    int error = 0;
    if (!WriteFileReplacing(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                            &error))
        return failed(std::strerror(error));
    return true;
}

// Returns false with the game unchanged when there is no scene or match, or the slot cannot be
// used. Once the record is accepted, the result is true even if the line-up could not be fully
// restored.
bool LoadSaveGame(int slot) {
    Sceneman* scene = TheSceneman();
    Match* match = TheMatch();
    if (!scene || !match) return false;
    SaveGameRecord record;
    bool present = false;
    const std::string refused = ReadSlot(slot, scene, record, present);
    if (!refused.empty()) {
        if (present) g_AppContext.ReportMessage("Save game %d not loaded: %s!", slot, refused.c_str());
        return false;
    }

    const int home = record.teams[0].teamNumber, away = record.teams[1].teamNumber;
    // Difficulty and ladder position are set before the teams are loaded, because
    // LoadDefinitionRatings chooses a set by the one and boosts skaters by the other.
    match->SetDifficulty(record.difficulty);
    SetLadderPosition(record.ladderPosition);
    scene->ClearMessagesToProcess();
    scene->SetTeamsStale(true);
    scene->LoadTeams(home, away);
    scene->loadedArena = -1;
    // The arena is chosen by the away team's number, which is also stored as the selected arena
    // further down.
    scene->SelectArena(away);
    for (int i = 0; i < scene->GetActiveCount(); ++i) {
        if (EngineObject* object = scene->GetActive(i)) object->ChooseControlPlan();
    }

    // Home first, away first, home second, away second.
    for (int slotIndex = 0; slotIndex < 4; ++slotIndex) {
        // The remainder picks the side and the half picks the dromer: index 2 is the home side's
        // second, index 3 the away side's second.
        TeamRecord* team = slotIndex % 2 ? scene->GetAwayTeam() : scene->GetHomeTeam();
        const SaveTeamBlock& block = record.teams[slotIndex % 2];
        const int32_t saved = slotIndex < 2 ? block.firstPlayingRow : block.secondPlayingRow;
        // Read again on every pass, so it reflects substitutions already made. A missing team
        // counts as matching and is skipped.
        const int32_t now = !team ? saved : slotIndex < 2 ? team->firstPlayingRow : team->secondPlayingRow;
        if (saved == now) continue;
        if (!TheSaveGameHost().SubstitutePlayer(*scene, slotIndex, saved)) {
            g_AppContext.ReportMessage("The saved line-up could not be restored!");
            // The remaining places are not tried, but loading goes on: the code below follows the
            // rows that are in play now, not the saved ones.
            break;
        }
    }

    g_SelectedHomeTeam = home;
    SelectTeam(home, 1);
    g_SelectedAwayTeam = g_SelectedArena = away;

    for (int side = 0; side < 2; ++side) {
        TeamRecord* team = side ? scene->GetAwayTeam() : scene->GetHomeTeam();
        if (!team) continue;
        const SaveTeamBlock& block = record.teams[side];
        // Copied only after the substitutions, so that the saved table is the last to be written
        // to the team record.
        std::memcpy(team->statistics, block.statistics, sizeof team->statistics);
        for (int k = 0; k < kTeamRows; ++k) {
            // Finds the live dromer for a row in play. Resting rows give null, and their health
            // goes into the team record instead.
            PlayerObject* dromer = k == team->firstPlayingRow    ? PlayingDromer(*team, 0)
                                   : k == team->secondPlayingRow ? PlayingDromer(*team, 1)
                                                                 : nullptr;
            if (!dromer) {
                team->ratings[k][kHealthRating] = block.health[k];
                continue;
            }
            // Gives the dromer the row just restored, the reverse of what WriteSaveGame reads;
            // otherwise the next save would overwrite it with the dromer's older statistics.
            TheSaveGameHost().WriteLiveStatistics(*dromer, team->statistics[k]);
            dromer->ratings.values[1 + kHealthRating] = block.health[k];
        }
    }
    for (int n = 0; n < kAwardFlagCount; ++n) match->SetAwardFlag(n, record.awardFlags[n]);
    return true;
}

// Gives only the description, for showing a slot without loading it. The save is still decoded and
// checked in full, so an empty, damaged or refused slot leaves an empty string.
void PeekSaveGame(int slot, char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = 0;
    SaveGameRecord record;
    bool present = false;
    if (!ReadSlot(slot, TheSceneman(), record, present).empty()) return;
    // Leaves room for the terminator: a buffer of 8 takes at most seven characters, and longer
    // text is cut.
    const size_t length = strnlen(record.description, size - 1);
    std::memcpy(buffer, record.description, length);
    buffer[length] = 0;
}
