#pragma once
#include <filesystem>
#include <string>

namespace writers {

// The plan-language symbol files of a game data folder, made up for the
// tests: an enum header with the operand enumerations, the animation
// assembly list, the sound list and the HUD text list.
std::string PlanEnumHeaderText();
std::string AnimAssemblyListText();
std::string SoundListText();
std::string InfoTextListText();

// The sample installation's enum header: PlanEnumHeaderText with the game's
// action and decision functions in place of the two short lists, numbered as
// the game's plans name them.
std::string SampleEnumHeaderText();
void WriteSampleEnumHeader(const std::filesystem::path& dataDir);

// The names the files are written under. They mix letter case on purpose,
// as the original data does, so that case-blind lookups are exercised.
inline constexpr const char* kPlanEnumHeaderName = "EnumIDs.H";
inline constexpr const char* kAnimFolderName = "ANIMDATA";
inline constexpr const char* kAnimAssemblyListName = "AnimAssm.TXT";
inline constexpr const char* kSoundListName = "SNDFILES.lst";
inline constexpr const char* kInfoTextListName = "InfoBTxt.LST";

// The reserved-ids header that the 1998/1999 dialects read beside the ids
// header: the ids the game reserves for itself, one enum per namespace.
std::string ReservedEnumHeaderText();
inline constexpr const char* kReservedEnumHeaderName = "reservedEnumIDs.h";

// Writes the four files into dataDir. An animation folder that already
// exists under any letter case is used as it is. With keepExisting, a file
// that another writer already put there (under any letter case) is left alone.
void WritePlanSymbolFiles(const std::filesystem::path& dataDir, bool keepExisting = false);
// The four files and the reserved-ids header.
void WritePlanSymbolFiles1999(const std::filesystem::path& dataDir, bool keepExisting = false);

}  // namespace writers
