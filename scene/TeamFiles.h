#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/FileIdentity.h"
#include "scene/MatchStats.h"
#include "scene/ObjectDef.h"

class ConfigFile;
class EngineObject;

constexpr int kTeamStringSize = 32;  // fixed fields: at most 31 characters
constexpr int kTeamBlocks = 10;
constexpr int kTeamRows = 4;
constexpr int kMaxCatalogTeams = 30;

// One team: its header, its kept definitions, the objects made for it and
// the per-row ratings and statistics that carry over between periods.
// The definition block that holds row n's player.
constexpr int kTeamRowBlocks[kTeamRows] = {0, 1, 3, 4};

struct TeamRecord {
    char fileName[kTeamStringSize] = {};
    char teamName[kTeamStringSize] = {};
    char environment[kTeamStringSize] = {};
    char dromeExterior[kTeamStringSize] = {};
    char logo[kTeamStringSize] = {};
    char selectLogo[kTeamStringSize] = {};
    char selectText[kTeamStringSize] = {};
    char selectTitle[kTeamStringSize] = {};
    char selectAnim[kTeamStringSize] = {};
    std::unique_ptr<ObjectDef> definitions[kTeamBlocks];
    EngineObject* objects[kTeamBlocks] = {};
    float statistics[kTeamRows][kMatchStatCount] = {};
    float ratings[kTeamRows][kPlayerRatingCount] = {};
    int32_t firstPlayingRow = 0;
    int32_t secondPlayingRow = 1;
    int32_t benchTime[kTeamRows] = {};
};

// Copies text into a fixed team field, cut to what the field holds.
void SetTeamString(char (&field)[kTeamStringSize], const char* text);

// The team files listed by "teams.cat", headers only.
class TeamCatalog {
public:
    TeamCatalog();  // reads "teams.cat"
    int16_t Count() const { return static_cast<int16_t>(m_teams.size()); }
    const TeamRecord* Get(int n) const;

private:
    std::vector<std::unique_ptr<TeamRecord>> m_teams;
};

// Reads lines up to a team header; none when there is no valid header.
std::unique_ptr<TeamRecord> ParseTeamDefinition(ConfigFile& file);
// Reads a whole team file for a match (side 0 home, 1 away) and makes its objects.
std::unique_ptr<TeamRecord> ReadTeamDefinitionFile(const char* path, int side);
// The team files parsed this run: for tests.
uint64_t TeamFileParses();
// The file a team file name of the data folder reaches; false when none.
bool IdentifyTeamFile(const char* name, FileIdentity& id);
