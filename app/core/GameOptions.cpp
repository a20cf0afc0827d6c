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

int32_t GameOptions::GetDifficulty() const {
    return ReadIniInt(sectionName, difficultyKey, 1);
}
int32_t GameOptions::GetBrutality() const {
    return ReadIniInt(sectionName, brutalityKey, 1);
}
int32_t GameOptions::GetSfxVolume() const {
    return ReadIniInt(sectionName, sfxVolumeKey, 7);
}
int32_t GameOptions::GetMusicVolume() const {
    return ReadIniInt(sectionName, musicVolumeKey, 4);
}
int32_t GameOptions::GetScreenSize() const {
    return ReadIniInt(sectionName, screenSizeKey, 6);
}
int32_t GameOptions::GetPeriodLength() const {
    return ReadIniInt(sectionName, periodLengthKey, 300000);
}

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

GameOptions& LiveOptionsOr(GameOptions& fallback) {
    return g_GameSingletons[GameSingletons::Options]
               ? *g_GameSingletons.Get<GameOptions>(GameSingletons::Options)
               : fallback;
}
