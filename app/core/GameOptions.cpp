/*
 * Gives the match options typed access to the settings file. Getters and setters go through the
 * INI helpers on each call and the object keeps no copy of a setting, so two GameOptions objects
 * work on the same values; the install level alone is read once, at construction.
 */
#include "app/core/GameOptions.h"

#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"

GameOptions::GameOptions()
    : sectionName("Options"),
      difficultyKey("Difficulty"),
      brutalityKey("Brutality"),
      sfxVolumeKey("SfxVolume"),
      musicVolumeKey("MusicVolume"),
      screenSizeKey("ScreenSize"),
      periodLengthKey("PeriodLength"),
      installLevel(ReadIniInt("Misc", "InstallLevel", 0)) {}

// A value out of its range, from a hand-edited file, reads as the default: the
// match would otherwise overflow its clock or play periods of no length.
int32_t GameOptions::GetDifficulty() const {
    // The last three arguments are the default, the lowest and the highest value, so a stored 3
    // reads as 1.
    return ReadIniIntInRange(sectionName, difficultyKey, 1, 0, 2);
}
int32_t GameOptions::GetBrutality() const {
    return ReadIniIntInRange(sectionName, brutalityKey, 1, 0, 1);
}
int32_t GameOptions::GetSfxVolume() const {
    return ReadIniIntInRange(sectionName, sfxVolumeKey, 7, 0, 7);
}
int32_t GameOptions::GetMusicVolume() const {
    return ReadIniIntInRange(sectionName, musicVolumeKey, 4, 0, 7);
}
int32_t GameOptions::GetScreenSize() const {
    return ReadIniIntInRange(sectionName, screenSizeKey, 6, 0, 6);
}
int32_t GameOptions::GetPeriodLength() const {
    // The default is five minutes, within limits of one second and twenty minutes.
    return ReadIniIntInRange(sectionName, periodLengthKey, 300000, kMinPeriodLength, kMaxPeriodLength);
}

// The setters store the value unchecked; the range is applied on reading, so SetDifficulty(3) is
// followed by a GetDifficulty of 1.
bool GameOptions::SetDifficulty(int32_t value) {
    return WriteIniInt(sectionName, difficultyKey, value);
}
bool GameOptions::SetBrutality(int32_t value) {
    return WriteIniInt(sectionName, brutalityKey, value);
}
bool GameOptions::SetSfxVolume(int32_t value) {
    return WriteIniInt(sectionName, sfxVolumeKey, value);
}
bool GameOptions::SetMusicVolume(int32_t value) {
    return WriteIniInt(sectionName, musicVolumeKey, value);
}
bool GameOptions::SetScreenSize(int32_t value) {
    return WriteIniInt(sectionName, screenSizeKey, value);
}
bool GameOptions::SetPeriodLength(int32_t value) {
    return WriteIniInt(sectionName, periodLengthKey, value);
}

// The slot is looked up on each call, so the result should not be kept past the life of the object
// in it. The fallback stays the caller's.
GameOptions& LiveOptionsOr(GameOptions& fallback) {
    return g_GameSingletons[GameSingletons::Options]
               ? *g_GameSingletons.Get<GameOptions>(GameSingletons::Options)
               : fallback;
}
