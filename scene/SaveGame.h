#pragma once
// Tournament saves: "SAVE%02d.BIN" in the data folder, one per slot, a fixed
// record of 1724 little-endian bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scene/GauntletLadder.h"
#include "scene/TeamFiles.h"

class EngineObject;
class Sceneman;

constexpr int kSaveGameSize = 1724;
constexpr int kSaveDescriptionSize = 80;
constexpr int kSaveSlotCount = 10;

struct SaveTeamBlock {
    int32_t teamNumber = 0;
    float statistics[kTeamRows][kMatchStatCount] = {};
    float health[kTeamRows] = {};
    int32_t firstPlayingRow = 0;
    int32_t secondPlayingRow = 1;
};

struct SaveGameRecord {
    char description[kSaveDescriptionSize + 1] = {};  // always terminated
    int32_t ladderPosition = 0;
    int32_t difficulty = 0;
    SaveTeamBlock teams[2];  // home, away
    uint8_t awardFlags[kAwardFlagCount] = {};
};

// The record's bytes. A description longer than 79 characters is cut so that
// the field always keeps a terminator.
std::vector<uint8_t> EncodeSaveGame(const SaveGameRecord& record);
// Reads and checks a save from the first 1724 bytes (what follows is ignored);
// team numbers must lie below teamCount. Empty on success, otherwise why the
// bytes are refused.
std::string DecodeSaveGame(std::span<const uint8_t> bytes, int teamCount, SaveGameRecord& out);

// The slot's file in the data folder (backslash form); empty outside the slots.
std::string SaveGamePath(int slot);

// Saves the tournament; false outside tournament mode or when the file could
// not be written (the slot's previous save then stays whole), with the reason
// in words in why when given.
bool WriteSaveGame(int slot, const char* description, std::string* why = nullptr);
// Applies a slot's save to the scene; false when the slot is empty or the
// save is refused (then nothing changes).
bool LoadSaveGame(int slot);
// The slot's description, at most size - 1 characters, always terminated;
// empty when the slot holds no valid save.
void PeekSaveGame(int slot, char* buffer, size_t size);

// The parts of a match that the saves reach: the playing dromers' live
// statistics and substitutions.
class SaveGameHost {
public:
    virtual ~SaveGameHost() = default;
    virtual void ReadLiveStatistics(const EngineObject& dromer, float* statistics) = 0;
    virtual void WriteLiveStatistics(EngineObject& dromer, const float* statistics) = 0;
    // False when substitutions cannot be made.
    virtual bool SubstitutePlayer(Sceneman& scene, int slot, int row) = 0;
};

// No match: the rows' stored statistics stand for the live ones, and a saved
// line-up that differs is reported as not restored.
class InertSaveGameHost : public SaveGameHost {
public:
    void ReadLiveStatistics(const EngineObject&, float*) override {}
    void WriteLiveStatistics(EngineObject&, const float*) override {}
    bool SubstitutePlayer(Sceneman&, int, int) override { return false; }
};

// The dromers' own statistics and the scene's substitutions.
class PlayerSaveGameHost : public InertSaveGameHost {
public:
    void ReadLiveStatistics(const EngineObject& dromer, float* statistics) override;
    void WriteLiveStatistics(EngineObject& dromer, const float* statistics) override;
    bool SubstitutePlayer(Sceneman& scene, int slot, int row) override;
};

SaveGameHost& TheSaveGameHost();
