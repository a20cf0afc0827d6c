/*
 * Reads team files and the catalogue that lists them. The catalogue needs only the header line of
 * each file, while ReadTeamDefinitionFile goes on from that header through the object blocks,
 * creates the scene objects and fills the starting ratings. Both paths share ParseTeamDefinition,
 * which leaves the file just after the DefineTeam line, so the blocks must be read from the same
 * open file. One key table drives both the parsing and the copying of headers.
 */
#include "scene/TeamFiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/PathString.h"
#include "app/core/ProcessHost.h"
#include "app/core/TextTokens.h"
#include "base/CaseBlind.h"
#include "base/LoadBudget.h"
#include "base/PrintableName.h"
#include "scene/GameConfig.h"
#include "scene/Match.h"
#include "scene/Sceneman.h"

// A null text gives an empty string. Bytes after the terminator keep their old content, so compare
// these fields as strings and not as raw memory.
void SetTeamString(char (&field)[kTeamStringSize], const char* text) {
    // Longer values are cut to the field; the last byte stays the terminator.
    const size_t length = text ? std::min(std::strlen(text), static_cast<size_t>(kTeamStringSize - 1)) : 0;
    if (length) std::memcpy(field, text, length);
    field[length] = '\0';
}

namespace {

// One header key with its message and the record field it fills. The message takes the key as its
// single %s.
struct HeaderKey {
    const char* key;
    const char* error;
    char (TeamRecord::*field)[kTeamStringSize];
};

// ParseTeamLines and CopyOfHeader both walk this table, so a key added here is read and copied
// without further changes.
const HeaderKey kHeaderKeys[] = {
    {"name", "Team asgn error: Team name: %s!", &TeamRecord::teamName},
    {"idlogo", "Team asgn error: Team LogoBMPname: %s!", &TeamRecord::logo},
    {"tslogo", "Team asgn error: Team select logo: %s!", &TeamRecord::selectLogo},
    {"tstext", "Team asgn error: Team select text: %s!", &TeamRecord::selectText},
    {"tstitle", "Team asgn error: Team select title: %s!", &TeamRecord::selectTitle},
    {"tsanim", "Team asgn error: Team select animation name: %s!", &TeamRecord::selectAnim},
    {"environment", "Team asgn error: Team environment name: %s!", &TeamRecord::environment},
    {"dromext", "Team asgn error: Team select Drome exterior name: %s!", &TeamRecord::dromeExterior},
};

std::string FoldedName(const char* name) {
    std::string folded;
    for (const char* c = name; *c; ++c)
        folded += static_cast<char>(FoldAscii(static_cast<unsigned char>(*c)));
    return folded;
}

// The header fields of a catalogue record (it holds nothing else).
std::unique_ptr<TeamRecord> CopyOfHeader(const TeamRecord& from) {
    // The file name is not in the key table and stays unset in the copy; the caller fills in its
    // own.
    auto copy = std::make_unique<TeamRecord>();
    for (const HeaderKey& k : kHeaderKeys)
        std::memcpy(copy.get()->*(k.field), from.*(k.field), kTeamStringSize);
    return copy;
}

}  // namespace

namespace {
// Counts each parse as it begins, so failed ones are included.
std::atomic<uint64_t> s_teamParses{0};
}  // namespace

uint64_t TeamFileParses() {
    return s_teamParses.load();
}

namespace {

// Skips lines until the first DefineTeam and reads key=value pairs from it. The result is null
// when no such line exists, when a known key has no value or when the name is missing; the other
// keys are optional.
std::unique_ptr<TeamRecord> ParseTeamLines(ConfigFile& file, ScopedLoadBudget& budget) {
    std::string line;
    char token[kConfigTokenSize];
    while (file.ReadLine(line)) {
        CheckLoadBudget(file, budget);  // a step a line
        const char* pos = nullptr;
        if (!NextToken(line.c_str(), token, nullptr, " \t", kConfigTokenSize, &pos)) continue;
        if (!EqualsNoCase(token, "DefineTeam")) continue;
        auto record = std::make_unique<TeamRecord>();
        bool haveName = false;
        while (pos) {
            const char* end = nullptr;
            if (!NextToken(pos, token, nullptr, " =\t", kConfigTokenSize, &end)) break;
            const char* after = end ? SkipPastChar(end, "=") : nullptr;
            // A word without "=" ends the header quietly, and so does an unknown key below. Pairs
            // after it on the line are not read, but those already stored stay.
            if (!after) break;
            const HeaderKey* known = nullptr;
            for (const HeaderKey& k : kHeaderKeys) {
                if (EqualsNoCase(token, k.key)) known = &k;
            }
            if (!known) break;
            char value[kConfigTokenSize];
            if (!NextToken(after, value, nullptr, " \t\r\n", kConfigTokenSize, &end)) {
                g_AppContext.ReportMessage(known->error, known->key);
                return nullptr;
            }
            if (known->field == &TeamRecord::teamName) {
                // Values end at a blank, so a team name spells its spaces as underscores:
                // "Red_Team" is stored as "Red Team". Other values keep theirs.
                for (char* c = value; *c; ++c) {
                    if (*c == '_') *c = ' ';
                }
                haveName = true;
            }
            SetTeamString((*record).*(known->field), value);
            pos = end;
        }
        if (!haveName) {
            g_AppContext.ReportMessage("Incomplete Team def:\n%s!", PrintableName(line).c_str());
            return nullptr;
        }
        return record;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<TeamRecord> ParseTeamDefinition(ConfigFile& file) {
    ++s_teamParses;
    ScopedLoadBudget budget(file.Size(), file.Path());
    std::unique_ptr<TeamRecord> record;
    // Past its memory, the allocation is refused and the file with it.
    if (!RefuseAtAllocation(budget, [&] { record = ParseTeamLines(file, budget); }))
        CheckLoadBudget(file, budget);
    return record;
}

// Loads a whole team for side 0 or 1. The returned record owns the definitions, and the scene
// objects are created from pointers to them.
std::unique_ptr<TeamRecord> ReadTeamDefinitionFile(const char* path, int side) {
    Sceneman* scene = TheSceneman();
    ConfigFile file;
    if (!file.Open(path))
        g_AppContext.ReportError("Can't Open away team file %s!", PrintableName(path).c_str());
    std::unique_ptr<TeamRecord> record = ParseTeamDefinition(file);
    if (!record)
        g_AppContext.ReportError("Away team definition error in file %s!", PrintableName(path).c_str());
    SetTeamString(record->fileName, path);
    for (int block = 0; block < kTeamBlocks; ++block) {
        int id = -1;
        if (block < 3) {
            // Side 1 gets dromer ids 1, 3 and 5 and side 0 gets 0, 2 and 4, so the sides
            // interleave. Blocks 3 and 4 have no object of their own, and body parts take 94 to 97
            // or 98 to 101.
            id = side + 2 * block;
        } else if (block < 5) {
            id = kNoObject;
        } else if (block < 9) {
            id = (side ? 98 : 94) + block - 5;
        }
        // Blocks 0-4 are dromers and 5-8 body parts; the rok block is free.
        file.expectedKeyword = block < 5 ? kKeywordDromer : block < 9 ? kKeywordBodyPart : -1;
        std::unique_ptr<ObjectDef> def = ReadNextObjectDef(file, id, block == 9);
        if (!def)
            g_AppContext.ReportError("Team definition file incomplete %s!", PrintableName(path).c_str());
        if (side) def->awaySide = 1;
        record->definitions[block] = std::move(def);
    }
    // A second pass, so that objects are created only once all the blocks have been read. The ids
    // must match those given in the first pass.
    for (int block = 0; block < 9; ++block) {
        if (block == 3 || block == 4) continue;
        const int id = block < 3 ? side + 2 * block : (side ? 98 : 94) + block - 5;
        // Without a scene the entry is null, but the definitions and ratings are still filled.
        record->objects[block] =
            scene ? scene->CreateSceneObject(record->definitions[block].get(), id) : nullptr;
    }
    const Match* match = TheMatch();
    const int difficulty = match ? match->GetDifficulty() : 0;
    for (int row = 0; row < kTeamRows; ++row) {
        const ObjectDef& def = *record->definitions[kTeamRowBlocks[row]];
        // The difficulty comes from the settings file; only 0-2 name a player set.
        const bool valid = difficulty >= 0 && difficulty <= 2 && def.ratingSets[difficulty] &&
                           def.ratingSetKinds[difficulty] == 1;
        // A difficulty without a usable set falls back to set 0, and if that is missing too the
        // ratings are all 0.
        const std::vector<float>* set = def.ratingSets[valid ? difficulty : 0].get();
        for (int i = 0; i < kPlayerRatingCount; ++i) record->ratings[row][i] = set ? (*set)[i] : 0.0f;
        for (float& s : record->statistics[row]) s = 0.0f;
    }
    // The body part definitions are dropped once their objects exist. The dromer blocks stay, as
    // does block 9.
    for (int block = 5; block < 9; ++block) record->definitions[block].reset();
    record->firstPlayingRow = 0;
    record->secondPlayingRow = 1;
    return record;
}

bool IdentifyTeamFile(const char* name, FileIdentity& id) {
    const PathString path = MakeDataPath(g_AppContext.dataFolder, name ? name : "");
    return IdentifyFile(ResolveBackslashPath(path.c_str()), id);
}

// Reads the catalogue in order, so a team's number is its place among the accepted entries.
// Repeated files get their own record with a copied header instead of a second parse.
TeamCatalog::TeamCatalog() {
    ConfigFile list;
    if (!list.Open("teams.cat")) {
        list.ReportOpenFailure();
        g_AppContext.QuitAfterFailure();
        return;
    }
    std::string line;
    char entry[kConfigTokenSize];
    // Lines that stand for a team, and the first of them that gave none.
    int entries = 0;
    int firstUnread = 0;
    // Each file's first record, by what the file is ("big", "./big" and
    // "BIG" are one), or by its name as the catalogue folds it.
    std::map<FileIdentity, size_t> readFrom;
    std::unordered_map<std::string, size_t> readAt;
    while (list.ReadLine(line)) {
        if (!NextToken(line.c_str(), entry, nullptr, " \t\r\n", kConfigTokenSize, nullptr)) {
            // A token too long for the reader is still a name, and too long.
            const char* start = line.c_str() + std::strspn(line.c_str(), " \t");
            if (*start && *start != '#')
                g_AppContext.ReportError("Team filename to long %s!", PrintableName(start).c_str());
            // The reader sees no name before a NUL byte, yet the line holds one.
            const size_t text = line.find_first_not_of(" \t\r\n");
            if (text != std::string::npos && line[text] != '#') {
                // Counted although it yields no team, so that the total at the end shows the gap.
                ++entries;
                if (firstUnread == 0) firstUnread = list.LineNumber();
            }
            continue;
        }
        if (entry[0] == '#') continue;
        // Leaves at once and keeps the teams read so far, without the closing checks.
        if (LoadCalledOff()) return;
        // Tested before the entry is counted, so teams beyond the limit are not reported as
        // unreadable.
        if (static_cast<int>(m_teams.size()) >= kMaxCatalogTeams) {
            g_AppContext.ReportMessage("More than max allowed teams ( %d ) in catalog!", kMaxCatalogTeams);
            break;
        }
        ++entries;
        if (std::strlen(entry) >= kTeamStringSize)
            g_AppContext.ReportError("Team filename to long %s!", PrintableName(entry).c_str());
        // A file the catalogue names again is the one already read.
        FileIdentity file;
        const bool identified = IdentifyTeamFile(entry, file);
        // The index this entry will have if its file is new. On a repeat, emplace keeps the old
        // value: for a, b, a the third entry offers 2, gets 0 back and copies the header of team
        // 0.
        size_t first = m_teams.size();
        bool added = false;
        if (identified) {
            const auto [at, fresh] = readFrom.emplace(file, first);
            first = at->second;
            added = fresh;
        } else {
            // Used when the file cannot be identified; folding the name still matches entries that
            // differ only in case.
            const auto [at, fresh] = readAt.emplace(FoldedName(entry), first);
            first = at->second;
            added = fresh;
        }
        if (!added) {
            std::unique_ptr<TeamRecord> copy = CopyOfHeader(*m_teams[first]);
            // The copy keeps the name as this line wrote it, not the name of the first entry.
            SetTeamString(copy->fileName, entry);
            m_teams.push_back(std::move(copy));
            continue;
        }
        ConfigFile team;
        if (!team.Open(entry)) {
            g_AppContext.ReportError("team definition file could not be opened while building catalog %s!",
                                     PrintableName(entry).c_str());
        }
        std::unique_ptr<TeamRecord> record = ParseTeamDefinition(team);
        if (!record)
            g_AppContext.ReportError("Team definition error in file %s!", PrintableName(entry).c_str());
        SetTeamString(record->fileName, entry);
        m_teams.push_back(std::move(record));
    }
    // Teams left out in silence would only show up as unknown team numbers.
    const int teams = static_cast<int>(m_teams.size());
    // Five entries with four teams report 1 of 5, at the line of the first entry that gave none.
    if (teams < entries) {
        list.NameLine(firstUnread);
        g_AppContext.ReportMessage("Team catalog error: %d of its %d entries could not be read!",
                                   entries - teams, entries);
    }
    if (m_teams.empty()) g_AppContext.ReportError("Error: empty team catalog!");
}

// Gives null for a number outside the catalogue, which callers must check. The record still
// belongs to the catalogue.
const TeamRecord* TeamCatalog::Get(int n) const {
    return n >= 0 && n < static_cast<int>(m_teams.size()) ? m_teams[n].get() : nullptr;
}
