#pragma once
// Named access to the match options of quobe.ini's "Options" section, and the
// install level read once from "Misc".
#include <cstdint>

// The period lengths a settings file may ask for, in ms: from a second (short
// periods serve quick tests of the plans) to a period (with the stops after
// goals) that the batch still plays out before it takes the match for stalled.
constexpr int32_t kMinPeriodLength = 1000;
constexpr int32_t kMaxPeriodLength = 1200000;

class GameOptions {
public:
    GameOptions();

    // Each setting's default when the key is missing or its value is out of
    // range: Difficulty 0-2, Brutality 0-1, the volumes 0-7, ScreenSize 0-6,
    // PeriodLength kMinPeriodLength-kMaxPeriodLength.
    int32_t GetDifficulty() const;
    int32_t GetBrutality() const;
    int32_t GetSfxVolume() const;
    int32_t GetMusicVolume() const;
    int32_t GetScreenSize() const;
    int32_t GetPeriodLength() const;

    bool SetDifficulty(int32_t value);
    bool SetBrutality(int32_t value);
    bool SetSfxVolume(int32_t value);
    bool SetMusicVolume(int32_t value);
    bool SetScreenSize(int32_t value);
    bool SetPeriodLength(int32_t value);

    const char* sectionName;
    const char* difficultyKey;
    const char* brutalityKey;
    const char* sfxVolumeKey;
    const char* musicVolumeKey;
    const char* screenSizeKey;
    const char* periodLengthKey;
    int32_t installLevel;
};

// The options object of the running game; without one, fallback, which reads
// and writes the same settings file.
GameOptions& LiveOptionsOr(GameOptions& fallback);
