#pragma once
// The match: its clock with periods, countdown and pause, the scores, the
// award flags, the match settings and the gauntlet ladder. It plays on the
// objects of the scene manager, which it reaches through the singleton table,
// and asks the layers above it through the match port.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

class GauntletLadder;
class Sceneman;

// A developer toggle that keeps periods from ending.
extern bool g_NoPeriodEnd;
// 1 when the away side scored last or was not behind at a period end, 0 for
// the home side, -1 after the scores were reset.
extern int16_t g_LastScoringSide;

// A goal of a score type: red (4) counts for the away side, blue (5) for the
// home side, and records the side; other types count nothing. The HUD shows
// the new score on its next frame.
constexpr int kRedTeamScore = 4;
constexpr int kBlueTeamScore = 5;
void AddTeamScore(int type);

class Match {
public:
    // Reads the match settings from the options and the ladder from
    // "gauntlet.cfg" (a file that cannot be opened is fatal).
    Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;
    ~Match();

    // One simulation step: the clock, then the scene's objects, interactors
    // and messages; a paused match only views the main camera.
    void MatchTick();
    void InitMatchClock();
    // The tick-time block as start-up sets it, before the first tick's sample.
    void ResetTickTime();
    void UpdateMatchClock();
    // The game clock less the time spent paused.
    int32_t GetMatchTimeMs() const;
    // The match time, held where it was while the match is paused: the time
    // the HUD's messages run on, so that one shown when the pause began stays.
    int32_t GetPlayTimeMs() const { return m_matchState == 2 ? m_pauseMatchTime : GetMatchTimeMs(); }
    // The match time taken by the current tick.
    int32_t GetTickMatchTimeMs() const { return m_matchTime; }
    int32_t GetCurrentMatchTime() const { return m_matchTime; }
    // 0 before the start, 1 running, 2 paused.
    uint16_t GetMatchState() const { return m_matchState; }
    void SetMatchState(uint16_t state) { m_matchState = state; }
    int32_t GetClockState() const { return m_clockState; }
    int32_t GetPeriodStart() const { return m_periodStart; }
    int32_t GetClockStopTime() const { return m_clockStopTime; }
    int GetPeriod() const { return m_period; }
    void StartMatch();
    void RestartPlay();
    void ResetPlayField();
    void ResetToFirstPeriod() { m_period = 1; }
    // The period about to be played (4 after the last), set from outside the
    // clock's own period ends.
    void SetPeriod(int period) { m_period = static_cast<int16_t>(period); }
    void SetMatchPaused(int mode);
    uint16_t TogglePause();
    bool IsCountdownRunning() const { return m_countdownRunning; }
    bool IsEarlyEnd() const { return m_earlyEnd; }
    void SetEarlyEnd(bool on) { m_earlyEnd = on; }
    // How a scene-wide message moves the clock: 7 stops it, 0 restarts it and
    // 91 (a restart of play) starts the period anew with the clock stopped.
    void OnBroadcast(int message);
    uint8_t controlSwitch = 0;

    // Scores.
    int GetHomeScore() const { return m_homeScore; }
    int GetAwayScore() const { return m_awayScore; }
    void SetHomeScore(int n) { m_homeScore = n; }
    void SetAwayScore(int n) { m_awayScore = n; }
    int IncrementHomeScore() { return ++m_homeScore; }
    int IncrementAwayScore() { return ++m_awayScore; }
    void ResetScores();
    void AddTeamScore(int type);
    bool IsTeamLeading(int side) const {
        return side == 0 ? m_homeScore > m_awayScore : m_awayScore > m_homeScore;
    }

    // Settings.
    int GetDifficulty() const { return m_difficulty; }
    int GetBrutality() const { return m_brutality; }
    int GetPeriodLength() const { return m_periodLength; }
    int GetAttackMode() const { return m_attackMode; }
    int GetTeammateMode() const { return m_teammateMode; }
    int GetScreenSize() const { return m_screenSize; }
    bool SetDifficulty(int n);
    void SetBrutality(int n);
    void SetPeriodLength(int ms);
    void SetAttackMode(int flag);
    void SetTeammateMode(int flag);
    // -1 until the start-up applies the stored size.
    void SetScreenSize(int n);
    // The start-up's: SetScreenSize with the size the settings hold.
    void ApplyScreenSizeOption();
    // The view size the settings hold, applied to the main camera's view
    // without a write: a match starts at the size the player stored.
    void ApplyStoredScreenSize();
    void SetMultiplierDisplay(int kind);

    // The tournament.
    GauntletLadder* GetLadder() const { return m_ladder.get(); }
    void ClearAwardFlags() { std::fill(std::begin(m_awardFlags), std::end(m_awardFlags), uint8_t(0)); }
    void SetAwardFlag(int n, int value) {
        if (n >= 0 && n < 6) m_awardFlags[n] = static_cast<uint8_t>(value);
    }
    int GetAwardFlag(int n) const { return n >= 0 && n < 6 ? m_awardFlags[n] : 0; }

    // The tick-time values that motion code scales by.
    float tickRate = 0.0f, previousTickRate = 0.0f;
    float tickRateSquared = 0.0f, previousTickRateSquared = 0.0f;
    float tickTime = 0.0f, previousTickTime = 0.0f;
    float tickTime2 = 0.0f, previousTickTime2 = 0.0f;
    float tickScale = 0.0f;

private:
    uint16_t m_matchState = 0;

    float m_stepSamples[5] = {};
    int32_t m_matchTime = 0, m_previousMatchTime = 0;
    int16_t m_sampleIndex = 0;
    int16_t m_period = 1;
    int32_t m_periodStart = 0;
    int32_t m_clockStopTime = 0;
    int32_t m_clockState = -1;
    int32_t m_rememberedStopTime = 0;
    bool m_stopTimeRemembered = false;
    int32_t m_totalPausedTime = 0;
    int32_t m_pauseWallTime = 0;
    int32_t m_pauseMatchTime = 0;
    bool m_countdownRunning = false;
    int32_t m_lastAnnouncedSecond = 0;
    bool m_earlyEnd = false;
    bool m_periodEndDone = false;
    bool m_savedScreenSaver = false;
    bool m_multiplierDefaultsKnown = false;
    uint8_t m_multiplierDefaults[2] = {};

    int32_t m_homeScore = -1;
    int32_t m_awayScore = -1;
    int32_t m_difficulty = 0;
    int32_t m_brutality = 0;
    int32_t m_screenSize = -1;
    int32_t m_periodLength = 0;
    int32_t m_attackMode = 0;
    int32_t m_teammateMode = 0;
    uint8_t m_awardFlags[6] = {};
    std::unique_ptr<GauntletLadder> m_ladder;

    void EndPeriod(Sceneman* scene);
};

// The one match, kept in the singleton table; null before the game systems
// start and after they stop.
Match* TheMatch();
// The application is in a match and its play runs (not paused, not over).
bool IsMatchRunning();
// The match's tick time and tick rate; 0 without a match.
float MatchTickTime();
float MatchTickRate();
