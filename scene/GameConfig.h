#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/FileStream.h"
#include "scene/ObjectDef.h"

// A configuration text file of the data folder, read line by line.
class ConfigFile {
public:
    // name is relative to the data folder.
    bool Open(const char* name);
    // The next line, without its line end; false at the end of the file.
    bool ReadLine(std::string& line);
    const std::string& Name() const { return m_name; }
    // The file's size when it was opened: what its load may cost follows it.
    uint64_t Size() const { return m_size; }
    // The path opened, with forward slashes.
    const std::string& Path() const { return m_path; }
    // The line the last ReadLine gave, counted from 1.
    int LineNumber() const { return m_lineNumber; }
    // Reports from here on name the file without a line: for what is wrong
    // with the file as a whole.
    void ForgetLine() { NameLine(0); }
    // Reports from here on name this line of the file.
    void NameLine(int line) {
        if (m_location) m_location->SetLine(line);
    }
    // After a failed Open: the system's last error, unless the file was
    // already refused by name.
    void ReportOpenFailure() const;

    // When set, a block of another type keyword is refused as soon as its
    // type is read (team files fix the type of each block).
    int expectedKeyword = -1;

private:
    FileStream m_stream;
    std::string m_name;
    std::string m_path;
    int m_lineNumber = 0;
    uint64_t m_size = 0;
    // From a successful Open on, reports name the file and the line read.
    std::optional<ReportLocation> m_location;
};

class ScopedLoadBudget;
// Past its budget, the file's load is refused as damaged, by name (fatal, as
// every damaged configuration file is). Each call counts a step. A stop is left to the file stream,
// which gives a window's loads no more lines.
void CheckLoadBudget(const ConfigFile& file, ScopedLoadBudget& budget);

// The longest token a configuration line may hold.
constexpr int kConfigTokenSize = 120;

// The next complete definition, or none at the end of the file. id is read and written: a "Dromer" keeps
// the id it is given, other keywords take the next id of their range. With
// rokBlock set, a "Rok" takes no id.
std::unique_ptr<ObjectDef> ReadNextObjectDef(ConfigFile& file, int& id, bool rokBlock = false);

// Replaces the record's bubble-type index by its collision-object id.
bool SetUpGameObjectAssignment(int id, BubbleDef& record, ConfigFile* file = nullptr);
// The id of the object whose definition gives a collision object, or -1.
int CollisionObjectOwner(int index);

// The player and goalie rating key tables (each ends with "EndRatings").
extern const char* const g_PlayerRatingKeys[kPlayerRatingCount + 1];
extern const char* const g_GoalieRatingKeys[kGoalieRatingCount + 1];
