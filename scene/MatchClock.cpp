// The match clock of the scene manager: tick time, the period clock with its
// countdown, period ends and the end of a match, restarts of play, pause and
// the match settings.
#include <algorithm>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/IniFile.h"
#include "scene/ArenaObjects.h"
#include "scene/CareerStats.h"
#include "scene/GauntletLadder.h"
#include "scene/MatchHooks.h"
#include "scene/ParticleSystem.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

// Callbacks into the layers above. Any of them may be unset: the wrappers below then do nothing or
// answer false, so without the predicates no side ever counts as out.
MatchHooks g_MatchHooks;
int16_t g_LastScoringSide = -1;

namespace {

constexpr float kTimeScale = 1.0f;
// One fifth, because the tick time is the sum of five weighted samples.
constexpr float kStepSampleWeight = 0.2f * kTimeScale;
constexpr int kCountdownSound = 331;
constexpr int kGodObject = 23;
constexpr int kBetweenPeriodsState = 17;
constexpr int kRokObject = 6;
constexpr int kMineObject = 54;
constexpr int kSwarfObject = 55;
constexpr int kFirstRedRandomizer = 80;

bool AllDromersNearlyOut(const Sceneman& scene) {
    return g_MatchHooks.allDromersNearlyOut && g_MatchHooks.allDromersNearlyOut(scene);
}
bool NearlyOut(const Sceneman& scene, int side) {
    return g_MatchHooks.allPlayersNearlyOut && g_MatchHooks.allPlayersNearlyOut(scene, side);
}
bool KnockedOut(const Sceneman& scene, int side) {
    return g_MatchHooks.allPlayersKnockedOut && g_MatchHooks.allPlayersKnockedOut(scene, side);
}
void PlayMatchSound(int index) {
    if (g_MatchHooks.playSound) g_MatchHooks.playSound(index);
}
bool SetScreenSaver(bool enable) {
    return g_MatchHooks.setScreenSaverEnabled ? g_MatchHooks.setScreenSaverEnabled(enable) : false;
}
void SetHighPriority(bool high) {
    if (g_MatchHooks.setHighPriority) g_MatchHooks.setHighPriority(high);
}

// Wall time for the pause bookkeeping: the game clock, which reads the batch
// fixed clock when that is on.
int32_t WallTimeMs() {
    return GetGameTimeMs();
}

}  // namespace

// Seeds the tick values for 18 ticks a second (324 is 18 squared). The five samples must add up to
// tickTime, since UpdateMatchClock only swaps one sample at a time and never sums them afresh. The
// period starts at the current match time, not at zero, because the time already spent paused is
// not reset here.
void Sceneman::InitMatchClock() {
    tickRate = previousTickRate = 18.0f;
    tickRate2 = previousTickRate2 = 324.0f;
    tickTime = previousTickTime = kTimeScale / 18.0f;
    tickTime2 = previousTickTime2 = tickTime * tickTime;
    for (float& s : m_stepSamples) s = tickTime * kStepSampleWeight;
    m_matchTime = m_previousMatchTime = 0;
    m_sampleIndex = 0;
    m_period = 1;
    m_periodStart = m_clockStopTime = GetMatchTimeMs();
    m_clockState = -1;
}

int32_t Sceneman::GetMatchTimeMs() const {
    // Unsigned so that a clock past its range wraps instead of overflowing.
    return static_cast<int32_t>(static_cast<uint32_t>(GetGameTimeMs()) -
                                static_cast<uint32_t>(m_totalPausedTime));
}

// Runs once per tick: first the tick-time average, then the period clock, which passes through
// countdown, period end and a grace time before the application leaves play. It reads m_clockState
// as 1 for running; with any other value the elapsed time stays frozen at m_clockStopTime.
void Sceneman::UpdateMatchClock() {
    previousTickTime = tickTime;
    previousTickTime2 = tickTime2;
    previousTickRate = tickRate;
    previousTickRate2 = tickRate2;
    m_previousMatchTime = m_matchTime;
    m_matchTime = GetMatchTimeMs();
    const float sample = kStepSampleWeight * 33.333332f * 0.001f;
    // Replaces the oldest of five samples. Each new one stands for a fixed 33.33 ms, so from the
    // initial 0.0556 s the first tick gives 0.0511 s, and after five ticks the value settles at
    // 0.0333 s, a rate of 30.
    tickTime = tickTime - m_stepSamples[m_sampleIndex] + sample;
    tickTime2 = tickTime * tickTime;
    tickRate = kTimeScale / tickTime;
    tickRate2 = tickRate * tickRate;
    m_stepSamples[m_sampleIndex] = sample;
    m_sampleIndex = static_cast<int16_t>((m_sampleIndex + 1) % 5);

    const int32_t grace = m_period < 3 ? 10000 : 30000;
    const uint32_t sinceStart = static_cast<uint32_t>(m_matchTime - m_periodStart);
    // With the clock stopped there is nothing to do until a full period length of match time has
    // gone by or players are nearly out. The period-end state gets past this test because its
    // start lies at least a whole period back.
    if (m_clockState != 1 && sinceStart < static_cast<uint32_t>(m_periodLength) && !m_earlyEnd &&
        !AllDromersNearlyOut(*this) && !NearlyOut(*this, 0) && !NearlyOut(*this, 1)) {
        return;
    }

    int32_t elapsed;
    if (m_clockState == 1) {
        m_clockStopTime = m_matchTime;
        elapsed = m_matchTime - m_periodStart;
    } else {
        elapsed = m_clockStopTime - m_periodStart;
    }

    // The unsigned compare also rejects a negative remainder, so a countdown cannot begin after
    // the period has run out. With 10000 ms left it starts and sounds once; the next sound comes
    // when the whole seconds drop below 9, at 8999 ms.
    if (!m_countdownRunning && static_cast<uint32_t>(m_periodLength - elapsed) <= 10000u) {
        m_countdownRunning = true;
        m_lastAnnouncedSecond = 9;
        PlayMatchSound(kCountdownSound);
    } else if (m_countdownRunning) {
        const int32_t seconds = (m_periodLength - elapsed) / 1000;
        if (seconds < m_lastAnnouncedSecond) {
            m_lastAnnouncedSecond = seconds;
            PlayMatchSound(kCountdownSound);
        }
    }

    if (elapsed >= m_periodLength && !g_NoPeriodEnd) {
        // This branch is reached on each tick of the grace time, so the flag keeps the broadcast
        // and the scoring side to one time per period. ResetPlayField clears it.
        if (!m_periodEndDone) {
            BroadcastSceneMessage(m_period == 3 ? 136 : 135, 0, kGodObject);
            if (KnockedOut(*this, 0)) {
                g_LastScoringSide = 1;
            } else if (KnockedOut(*this, 1)) {
                g_LastScoringSide = 0;
            } else {
                // A level score counts for the away side.
                g_LastScoringSide = m_homeScore <= m_awayScore ? 1 : 0;
            }
            m_clockState = 0;
            m_periodEndDone = true;
        }
    } else {
        if (m_clockState == 0 && (NearlyOut(*this, 0) || NearlyOut(*this, 1))) m_earlyEnd = true;
        if (AllDromersNearlyOut(*this) || m_earlyEnd) {
            // Moves the start back so that the period is exactly used up at the stop time. With a
            // length of 60000 and a stop time of 45000 the start becomes -15000, and the next
            // tick, with the clock running again, finds at least 60000 elapsed and takes the
            // normal period end.
            m_periodStart = m_clockStopTime - m_periodLength;
            // A knocked-out side ends the whole match: as period 3, the coming end leads to period
            // 4.
            if (KnockedOut(*this, 0) || KnockedOut(*this, 1)) m_period = 3;
            m_clockState = 1;
        }
    }

    // The grace time is measured on the match time, as the clock itself has stopped. In period 1
    // with a length of 60000 this comes 70000 ms after the start.
    if (m_matchTime - m_periodStart >= m_periodLength + grace && elapsed >= m_periodLength &&
        !g_NoPeriodEnd) {
        ++m_period;
        if (g_MatchHooks.syncTeamLineups) g_MatchHooks.syncTeamLineups(*this);
        if (GetHomeTeam() && GetAwayTeam())
            RecordCareerMatch(*GetHomeTeam(), *GetAwayTeam(), m_homeScore, m_awayScore, m_period == 4);
        const bool tournament = IsTournamentMode();
        if (m_period == 4) {
            if (tournament) {
                AdvanceGauntlet(*this, m_homeScore, m_awayScore);
            } else {
                SetTeamsStale(true);
            }
        }
        g_AppContext.appState = kBetweenPeriodsState;
        g_PreviousAppState = kAppStateMatch;
        if (tournament) TogglePause();
    }
}

// Plans are compiled before a control plan is chosen for each object, and the clock is sampled
// first so that both see the current tick's times.
void Sceneman::StartMatch() {
    m_matchState = 1;
    if (!GetHomeTeam() || !GetAwayTeam()) g_AppContext.ReportError("Home team or Away Team not Assigned!");
    UpdateMatchClock();
    for (int i = 0; i < m_objects.ActiveCount(); ++i) {
        EngineObject* object = m_objects.Active(i);
        if (!object) continue;
        object->CompilePlans();
        object->ChooseControlPlan();
    }
}

// Begins the period held in m_period. Only period 1 wipes the scores and snapshots, so later
// periods carry them on. Message 91 goes out last, after the field and the period start have been
// reset.
void Sceneman::RestartPlay() {
    ClearMessagesToProcess();
    for (int i = 0; i < m_objects.ActiveCount(); ++i) {
        EngineObject* object = m_objects.Active(i);
        if (object) object->ChooseControlPlan();
    }
    if (m_period == 1) {
        ClearCareerSnapshot();
        ResetScores();
        g_LastScoringSide = -1;
        if (IsTournamentMode()) {
            if (TeamRecord* home = GetHomeTeam()) {
                for (auto& row : home->statistics) std::fill(std::begin(row), std::end(row), 0.0f);
            }
            // Players 0 and 2 are the home side's, by the numbering side + 2 * row.
            for (int id : {0, 2}) {
                if (auto* dromer = dynamic_cast<PlayerObject*>(GetObject(id))) ClearMatchStats(dromer->stats);
            }
        }
    }
    ResetPlayField();
    BroadcastSceneMessage(91, 0, kGodObject);
}

void Sceneman::ResetPlayField() {
    m_earlyEnd = false;
    m_periodEndDone = false;
    controlSwitch = 0;
    m_countdownRunning = false;
    if (EngineObject* object = GetObject(kRokObject)) {
        if (auto* rok = dynamic_cast<RokObject*>(object)) {
            rok->multiplierLevel = 0;
            rok->UpdateLightParts();
            rok->SetCarrierModel(-1);
        }
        if (SurfaceMotion* motion = object->GetMotion()) motion->attachment = nullptr;
    }
    for (int id : {kMineObject, kSwarfObject}) {
        if (EngineObject* object = GetObject(id)) {
            if (SurfaceMotion* motion = object->GetMotion()) motion->attachment = nullptr;
            if (PlanRuntime* plan = object->GetPlanRuntime()) plan->SwitchBehavior(0);
        }
    }
    if (EngineObject* randomizer = GetObject(kFirstRedRandomizer)) {
        if (PlanRuntime* plan = randomizer->GetPlanRuntime()) plan->SwitchBehavior(0);
    }
    SetMultiplierDisplay(0);
    // Uses the time sampled by the last UpdateMatchClock, not a fresh reading, so the new period
    // starts on a tick boundary.
    m_periodStart = m_matchTime;
    for (int id = 0; id < 4; ++id) {
        auto* dromer = dynamic_cast<PlayerObject*>(GetObject(id));
        if (!dromer) continue;
        dromer->ratings.values[0] = 100.0f;
        dromer->optionalValues[0].set = 0;
        // A value of zero is left alone here and in the team rows below, so a player who is down
        // to nothing does not come back with the new period.
        if (dromer->ratings.values[16] > 0.0f) dromer->ratings.values[16] = 100.0f;
    }
    for (TeamRecord* team : {GetHomeTeam(), GetAwayTeam()}) {
        if (!team) continue;
        for (int row = 0; row < kTeamRows; ++row) {
            if (team->ratings[row][15] > 0.0f) team->ratings[row][15] = 100.0f;
            team->benchTime[row] = 0;
        }
    }
    // The starting rows come back; whoever stays on has the boost of the new period.
    for (int side = 0; side < 2; ++side) {
        TeamRecord* team = side ? GetAwayTeam() : GetHomeTeam();
        if (!team) continue;
        for (int row = 0; row < 2; ++row) {
            // Rows 0 and 1 are the starting ones. One that sits out and still has a rating 15
            // above zero is put back on; otherwise the row's player, if it has one, gets its
            // ratings restored and then boosted, in that order, so that the restore does not undo
            // the boost.
            const bool playing = team->firstPlayingRow == row || team->secondPlayingRow == row;
            if (team->ratings[row][15] > 0.0f && !playing) {
                SubstitutePlayer(side + 2 * row, row);
            } else if (auto* dromer = dynamic_cast<PlayerObject*>(team->objects[row])) {
                RestoreRatings(dromer->ratings);
                ApplyRatingBoost(dromer->ratings, dromer->GetId());
            }
        }
    }
    StopRunningExplosions(*this);
    if (m_period == 1 && g_MatchHooks.queueMatchIntro) g_MatchHooks.queueMatchIntro(*this);
}

void Sceneman::ResetScores() {
    // The HUD's score routine counts one goal for each side from -1.
    m_homeScore = m_awayScore = -1;
    IncrementHomeScore();
    IncrementAwayScore();
}

// Mode 0 pauses and mode 1 resumes; other values do nothing. A running clock is parked at -1,
// while one stopped at 0 stays at 0 through the pause and is not started by the resume.
void Sceneman::SetMatchPaused(int mode) {
    if (mode == 0) {
        // A second pause call keeps the first wall time, so the whole pause is subtracted later.
        if (m_matchState != 2) m_pauseWallTime = WallTimeMs();
        m_pauseMatchTime = GetMatchTimeMs();
        m_matchState = 2;
        SetHighPriority(false);
        if (m_clockState == 1) m_clockState = -1;
        SetScreenSaver(true);
    } else if (mode == 1) {
        // Must come before GetMatchTimeMs below, which subtracts this total. A pause from 50000 to
        // 58000 adds 8000, the match time reads 50000 again, and the period start moves by 0.
        if (m_matchState == 2) m_totalPausedTime += WallTimeMs() - m_pauseWallTime;
        if (m_clockState == -1) {
            const int32_t now = GetMatchTimeMs();
            m_clockState = 1;
            m_clockStopTime = now;
            m_periodStart += now - m_pauseMatchTime;
        }
        m_matchState = 1;
        SetHighPriority(true);
        SetScreenSaver(false);
    }
}

// Any state but running resumes, so a match that has not started goes to 1 as well. Returns the
// new state.
uint16_t Sceneman::TogglePause() {
    if (m_matchState == 1) {
        SetMatchPaused(0);
        m_savedScreenSaver = SetScreenSaver(true);
    } else {
        SetMatchPaused(1);
        SetScreenSaver(m_savedScreenSaver);
    }
    return m_matchState;
}

void Sceneman::SetBrutality(int n) {
    if (n == m_brutality) return;
    m_brutality = n;
    WriteIniInt("Options", "Brutality", n);
}

void Sceneman::SetPeriodLength(int ms) {
    if (ms == m_periodLength) return;
    m_periodLength = ms;
    WriteIniInt("Options", "PeriodLength", ms);
}

void Sceneman::SetAttackMode(int flag) {
    m_attackMode = flag != 0;
    WriteIniInt("Options", "AttackMode", m_attackMode);
}

void Sceneman::SetTeammateMode(int flag) {
    m_teammateMode = flag != 0;
    WriteIniInt("Options", "TeammateMode", m_teammateMode);
}

void Sceneman::SetScreenSize(int n) {
    n = std::clamp(n, 0, 6);
    // The member starts at -1, outside the clamped range, so the first call gets through even for
    // size 0.
    if (n == m_screenSize) return;
    m_screenSize = n;
    WriteIniInt("Options", "ScreenSize", n);
    // The size is kept and written even when there is no object 9 or no hook to rebuild the view.
    if (GetObject(9) && g_MatchHooks.rebuildMainView) g_MatchHooks.rebuildMainView(*this, n);
}

void Sceneman::SetMultiplierDisplay(int kind) {
    EngineObject* multiplier = GetObject(27);
    MaterialList* list = multiplier ? multiplier->materials : nullptr;
    if (!list || list->count < 3) return;
    // The original colours are taken once, before the first change. Each later call starts from
    // them, so 2 after 4 recolours only the third material, and kind 0 brings both back.
    if (!m_multiplierDefaultsKnown) {
        m_multiplierDefaults[0] = static_cast<uint8_t>(list->materials[1].colourIndex);
        m_multiplierDefaults[1] = static_cast<uint8_t>(list->materials[2].colourIndex);
        m_multiplierDefaultsKnown = true;
    }
    int second = m_multiplierDefaults[0], third = m_multiplierDefaults[1];
    switch (kind) {
        case 2:
            third = 144;
            break;
        case 4:
            second = third = 144;
            break;
        case -2:
            third = 160;
            break;
        case -4:
            second = third = 160;
            break;
        default:
            break;
    }
    list->materials[1].colourIndex = second;
    list->materials[2].colourIndex = third;
}
