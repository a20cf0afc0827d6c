// The match: tick time, the period clock with its countdown, period ends and
// the end of a match, restarts of play, pause and the match settings.
#include "scene/Match.h"

#include <algorithm>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"
#include "app/core/LoadAside.h"
#include "base/PrintableName.h"
#include "scene/ArenaObjects.h"
#include "scene/CareerStats.h"
#include "scene/GauntletLadder.h"
#include "scene/MatchPort.h"
#include "scene/ParticleSystem.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/Substitutions.h"
#include "scene/SurfaceMotion.h"

// While set, a period whose time is up neither announces its end nor reaches EndPeriod.
bool g_NoPeriodEnd = false;
int16_t g_LastScoringSide = -1;

namespace {

constexpr float kTimeScale = 1.0f;
// One fifth, because tickTime is the sum of five samples and so equals their mean step.
constexpr float kStepSampleWeight = 0.2f * kTimeScale;
constexpr int kCountdownSound = 331;
constexpr int kGodObject = 23;
constexpr int kMainCamera = 9;
constexpr int kRokObject = 6;
constexpr int kMultiplierObject = 27;
constexpr int kMineObject = 54;
constexpr int kSwarfObject = 55;
constexpr int kFirstRedRandomizer = 80;

// Wall time for the pause bookkeeping: the game clock, which reads the batch
// fixed clock when that is on.
int32_t WallTimeMs() {
    return GetGameTimeMs();
}

// The health tests answer "no" without a scene.
bool AllDromersNearlyOut(const Sceneman* scene) {
    return scene && TheMatchPort().AllDromersNearlyOut(*scene);
}
bool NearlyOut(const Sceneman* scene, int side) {
    return scene && TheMatchPort().AllPlayersNearlyOut(*scene, side);
}
bool KnockedOut(const Sceneman* scene, int side) {
    return scene && TheMatchPort().AllPlayersKnockedOut(*scene, side);
}

}  // namespace

Match* TheMatch() {
    return g_GameSingletons.Get<Match>(GameSingletons::Match);
}

MatchPort& TheMatchPort() {
    return GamePort<MatchPort, InertMatchPort>(GameSingletons::MatchPort);
}

bool IsMatchRunning() {
    const Match* match = TheMatch();
    return g_AppContext.appState == kAppStateMatch && match && match->GetMatchState() == 1;
}

float MatchTickTime() {
    const Match* match = TheMatch();
    return match ? match->tickTime : 0.0f;
}

float MatchTickRate() {
    const Match* match = TheMatch();
    return match ? match->tickRate : 0.0f;
}

Match::Match() {
    GameOptions localOptions;
    // The pointer may refer to localOptions, which therefore has to live until the last read
    // through it.
    const GameOptions* options = &LiveOptionsOr(localOptions);
    m_difficulty = options->GetDifficulty();
    m_brutality = options->GetBrutality();
    m_periodLength = options->GetPeriodLength();
    // The view size stays unset (-1) until the start-up applies the stored
    // one: a size asked before that is written whatever the file holds.
    m_attackMode = ReadIniIntInRange("Options", "AttackMode", 0, 0, 1);
    m_teammateMode = ReadIniIntInRange("Options", "TeammateMode", 0, 0, 1);
    m_ladder = std::make_unique<GauntletLadder>(8, 2);
    // The result is not needed here: after a line error the rows read so far stay in use and the
    // others hold -1.
    ReadGauntletFile(*m_ladder, "gauntlet.cfg");
}

Match::~Match() = default;

// State 1 plays, and state 2 shows the scene from the main camera without moving anything. The
// clock goes first so that the objects move with this tick's step and tickScale.
void Match::MatchTick() {
    Sceneman* scene = TheSceneman();
    if (scene) scene->ClearTransformFlags();
    if (m_matchState == 2) {
        if (scene) scene->ViewFromCamera(kMainCamera);
        return;
    }
    if (m_matchState != 1) return;
    UpdateMatchClock();
    tickScale = 32.0f * tickTime2;
    if (scene) scene->TickObjects();
}

// Starts the averages at 18 ticks a second: a step of about 0.0556 s, its rate squared 324. The
// five samples of about 0.0111 must add up to tickTime, because UpdateMatchClock keeps the sum
// going by exchanging one sample at a time.
void Match::ResetTickTime() {
    tickRate = previousTickRate = 18.0f;
    tickRateSquared = previousTickRateSquared = 324.0f;
    tickTime = previousTickTime = kTimeScale / 18.0f;
    tickTime2 = previousTickTime2 = tickTime * tickTime;
    tickScale = 32.0f * tickTime2;
    for (float& s : m_stepSamples) s = tickTime * kStepSampleWeight;
    m_sampleIndex = 0;
}

void Match::InitMatchClock() {
    ResetTickTime();
    m_matchTime = m_previousMatchTime = 0;
    m_period = 1;
    m_periodStart = m_clockStopTime = GetMatchTimeMs();
    // The same state that a pause gives a running clock, so SetMatchPaused(1) sets the clock
    // going.
    m_clockState = -1;
}

// Leaves finished pauses out: a game clock of 60000 with 15000 paused gives 45000. The total grows
// on resuming, so during a pause this time still runs on.
int32_t Match::GetMatchTimeMs() const {
    // Unsigned so that a clock past its range wraps instead of overflowing.
    return static_cast<int32_t>(static_cast<uint32_t>(GetGameTimeMs()) -
                                static_cast<uint32_t>(m_totalPausedTime));
}

// Advances the tick step, then runs the period: countdown, announcement of the end, a grace time,
// and EndPeriod. A side that is nearly out can cut the period short.
void Match::UpdateMatchClock() {
    previousTickTime = tickTime;
    previousTickTime2 = tickTime2;
    previousTickRate = tickRate;
    previousTickRateSquared = tickRateSquared;
    m_previousMatchTime = m_matchTime;
    m_matchTime = GetMatchTimeMs();
    // Each call adds a fixed step of 1/30 s, whatever time really passed. The sample is about
    // 0.00667, so after a reset tickTime goes from 0.0556 to 0.0511 on the first tick and settles
    // at 0.0333 after five.
    const float sample = kStepSampleWeight * 33.333332f * 0.001f;
    tickTime = tickTime - m_stepSamples[m_sampleIndex] + sample;
    tickTime2 = tickTime * tickTime;
    tickRate = kTimeScale / tickTime;
    tickRateSquared = tickRate * tickRate;
    m_stepSamples[m_sampleIndex] = sample;
    m_sampleIndex = static_cast<int16_t>((m_sampleIndex + 1) % 5);

    Sceneman* scene = TheSceneman();
    // The time between the end of the period and EndPeriod: 10 seconds after periods 1 and 2, 30
    // seconds after the third.
    const int32_t grace = m_period < 3 ? 10000 : 30000;
    const uint32_t sinceStart = static_cast<uint32_t>(m_matchTime - m_periodStart);
    // A stopped clock needs no work while the period has time left and neither side is nearly out.
    // Once the time is up the code below must run even with the clock stopped, or the grace time
    // would not lead to EndPeriod.
    if (m_clockState != 1 && sinceStart < static_cast<uint32_t>(m_periodLength) && !m_earlyEnd &&
        !AllDromersNearlyOut(scene) && !NearlyOut(scene, 0) && !NearlyOut(scene, 1)) {
        return;
    }

    int32_t elapsed;
    if (m_clockState == 1) {
        // The stop time follows the running clock, so when the clock stops, elapsed stays at the
        // last running tick's value.
        m_clockStopTime = m_matchTime;
        elapsed = m_matchTime - m_periodStart;
    } else {
        elapsed = m_clockStopTime - m_periodStart;
    }

    // The unsigned comparison covers both ends: time left from 0 to 10000 ms passes, while an
    // overrun is negative, turns into a huge number and fails. In a 60000 ms period the countdown
    // starts once elapsed reaches 50000.
    if (!m_countdownRunning && static_cast<uint32_t>(m_periodLength - elapsed) <= 10000u) {
        m_countdownRunning = true;
        // The start has its own sound, so the next one waits until the whole seconds left drop
        // below 9, at 8999 ms. After that it sounds at each further drop.
        m_lastAnnouncedSecond = 9;
        TheMatchPort().PlaySound(kCountdownSound);
    } else if (m_countdownRunning) {
        const int32_t seconds = (m_periodLength - elapsed) / 1000;
        if (seconds < m_lastAnnouncedSecond) {
            m_lastAnnouncedSecond = seconds;
            TheMatchPort().PlaySound(kCountdownSound);
        }
    }

    if (elapsed >= m_periodLength && !g_NoPeriodEnd) {
        // elapsed stays at or above the period length through the whole grace time, so this flag
        // keeps the announcement from repeating on every tick.
        if (!m_periodEndDone) {
            if (scene) scene->BroadcastSceneMessage(m_period == 3 ? 136 : 135, 0, kGodObject);
            if (KnockedOut(scene, 0)) {
                g_LastScoringSide = 1;
            } else if (KnockedOut(scene, 1)) {
                g_LastScoringSide = 0;
            } else {
                // A draw counts as side 1. The same holds above when both sides are knocked out,
                // since side 0 is tested first.
                g_LastScoringSide = m_homeScore <= m_awayScore ? 1 : 0;
            }
            m_clockState = 0;
            m_periodEndDone = true;
        }
    } else {
        // With the clock stopped at 0, one side nearly out is enough. While the clock runs, the
        // test below asks for all dromers to be nearly out.
        if (m_clockState == 0 && (NearlyOut(scene, 0) || NearlyOut(scene, 1))) m_earlyEnd = true;
        if (AllDromersNearlyOut(scene) || m_earlyEnd) {
            // Moves the start back so that the period counts as fully played. With a length of
            // 120000 and a stop time of 50000 the start becomes -70000, and a tick at 50033 finds
            // 120033 elapsed.
            m_periodStart = m_clockStopTime - m_periodLength;
            // Jumping to period 3 makes this the last one: EndPeriod raises it to 4, which ends
            // the match.
            if (KnockedOut(scene, 0) || KnockedOut(scene, 1)) m_period = 3;
            m_clockState = 1;
        }
    }

    // The sum in 64 bits: a period length near the top of its type must not overflow.
    const int32_t sincePeriodStart =
        static_cast<int32_t>(static_cast<uint32_t>(m_matchTime) - static_cast<uint32_t>(m_periodStart));
    // elapsed was taken before an early end moved the start, so such a period cannot finish in the
    // same tick. Normally a first period of 120000 ms gets here at 130000.
    if (sincePeriodStart >= int64_t{m_periodLength} + grace && elapsed >= m_periodLength && !g_NoPeriodEnd) {
        EndPeriod(scene);
    }
}

void Match::EndPeriod(Sceneman* scene) {
    // Raised first, so from here on 4 means that the third period is over and the match with it.
    ++m_period;
    // Has to come before the team records are read, since both the career entry and the gauntlet
    // awards are taken from them.
    if (scene) TheMatchPort().SyncTeamLineups(*scene);
    TeamRecord* home = scene ? scene->GetHomeTeam() : nullptr;
    TeamRecord* away = scene ? scene->GetAwayTeam() : nullptr;
    // The career file is read, added to and written aside: it may be 16 MiB,
    // on storage that holds it.
    if (home && away)
        RunLoadAside([&] { RecordCareerMatch(*home, *away, m_homeScore, m_awayScore, m_period == 4); });
    const bool tournament = IsTournamentMode();
    if (m_period == 4) {
        if (tournament) {
            if (scene) AdvanceGauntlet(*this, *scene, m_homeScore, m_awayScore);
        } else if (scene) {
            scene->SetTeamsStale(true);
        }
    }
    g_AppContext.appState = kAppStateJumbotron;
    g_PreviousAppState = kAppStateMatch;
    if (tournament) TogglePause();
}

// Message 7 stops the clock, 0 lets it run, and 91 starts the period again from now with the clock
// stopped.
void Match::OnBroadcast(int message) {
    const int32_t now = GetMatchTimeMs();
    // The first message of any kind sets the stop time, so that message 0 has a real time to
    // subtract even if no stop came before it.
    if (!m_stopTimeRemembered) {
        m_rememberedStopTime = now;
        m_stopTimeRemembered = true;
    }
    if (message == 7) {
        m_rememberedStopTime = now;
        m_clockState = 0;
    } else if (message == 0) {
        if (m_clockState == 0) {
            m_clockStopTime = now;
            // Shifts the start by the length of the stop, so stopped time does not count as
            // played: stopped at 40000 and resumed at 45000, the start moves 5000 later. A clock
            // in another state was not stopped by a message and gets no shift.
            m_periodStart += now - m_rememberedStopTime;
        }
        m_clockState = 1;
    } else if (message == 91) {
        m_rememberedStopTime = now;
        m_periodStart = now;
        m_clockStopTime = now;
        m_clockState = 0;
    }
}

void Match::StartMatch() {
    m_matchState = 1;
    Sceneman* scene = TheSceneman();
    if (!scene || !scene->GetHomeTeam() || !scene->GetAwayTeam()) {
        // The teams come from the HomeTeam and AwayTeam lines of the game configuration.
        if (scene && !scene->GameConfigPath().empty()) {
            g_AppContext.ReportError("Home team or Away Team not Assigned! (\"%s\" names no %s team)",
                                     PrintableName(scene->GameConfigPath()).c_str(),
                                     !scene->GetHomeTeam() ? "home" : "away");
        }
        g_AppContext.ReportError("Home team or Away Team not Assigned!");
    }
    // Brings the match time and step up to date before the object plans start.
    UpdateMatchClock();
    scene->StartObjectPlans();
}

// Begins a period. The first one also clears what the previous match left, the scores and career
// snapshot among it. The broadcast comes last, so that its receivers find the field already reset.
void Match::RestartPlay() {
    Sceneman* scene = TheSceneman();
    if (scene) {
        scene->ClearMessagesToProcess();
        scene->ChooseControlPlans();
    }
    if (m_period == 1) {
        ApplyStoredScreenSize();
        ClearCareerSnapshot();
        ResetScores();
        // Must follow ResetScores, whose calls to AddTeamScore leave side 1 as the last to score.
        g_LastScoringSide = -1;
        if (IsTournamentMode() && scene) {
            // AdvanceGauntlet judges the home team's shooting from these rows, so they start at
            // zero to cover this match alone. Objects 0 and 2 are the home side's dromers and hold
            // figures of their own.
            if (TeamRecord* home = scene->GetHomeTeam()) {
                for (auto& row : home->statistics) std::fill(std::begin(row), std::end(row), 0.0f);
            }
            for (int id : {0, 2}) {
                if (auto* dromer = dynamic_cast<PlayerObject*>(scene->GetObject(id)))
                    ClearMatchStats(dromer->stats);
            }
        }
    }
    ResetPlayField();
    if (scene) scene->BroadcastSceneMessage(91, 0, kGodObject);
}

void Match::ResetPlayField() {
    // Left set, these would carry the old period into the new one: m_earlyEnd would cut it short,
    // m_periodEndDone would swallow its end announcement and m_countdownRunning the sound that
    // opens the countdown.
    m_earlyEnd = false;
    m_periodEndDone = false;
    controlSwitch = 0;
    m_countdownRunning = false;
    Sceneman* scene = TheSceneman();
    if (EngineObject* object = scene ? scene->GetObject(kRokObject) : nullptr) {
        if (auto* rok = dynamic_cast<RokObject*>(object)) {
            rok->multiplierLevel = 0;
            rok->UpdateLightParts();
            rok->SetCarrierModel(-1);
        }
        // Frees the object from whatever it was attached to, so the new period does not start with
        // it still carried.
        if (SurfaceMotion* motion = object->GetMotion()) motion->attachment = nullptr;
    }
    for (int id : {kMineObject, kSwarfObject}) {
        if (EngineObject* object = scene ? scene->GetObject(id) : nullptr) {
            if (SurfaceMotion* motion = object->GetMotion()) motion->attachment = nullptr;
            if (PlanRuntime* plan = object->GetPlanRuntime()) plan->SwitchBehavior(0);
        }
    }
    if (EngineObject* randomizer = scene ? scene->GetObject(kFirstRedRandomizer) : nullptr) {
        if (PlanRuntime* plan = randomizer->GetPlanRuntime()) plan->SwitchBehavior(0);
    }
    SetMultiplierDisplay(0);
    // The time of the last clock update, not a fresh reading of the clock.
    m_periodStart = m_matchTime;
    if (!scene) return;
    for (int id = 0; id < 4; ++id) {
        auto* dromer = dynamic_cast<PlayerObject*>(scene->GetObject(id));
        if (!dromer) continue;
        dromer->ratings.values[0] = 100.0f;
        dromer->optionalValues[0].set = 0;
        // Refilled if anything is left; a value at zero stays there for the new period. The team
        // rows below follow the same rule.
        if (dromer->ratings.values[16] > 0.0f) dromer->ratings.values[16] = 100.0f;
    }
    for (TeamRecord* team : {scene->GetHomeTeam(), scene->GetAwayTeam()}) {
        if (!team) continue;
        for (int row = 0; row < kTeamRows; ++row) {
            if (team->ratings[row][15] > 0.0f) team->ratings[row][15] = 100.0f;
            team->benchTime[row] = 0;
        }
    }
    // The starting rows come back; whoever stays on has the boost of the new period.
    for (int side = 0; side < 2; ++side) {
        TeamRecord* team = side ? scene->GetAwayTeam() : scene->GetHomeTeam();
        if (!team) continue;
        for (int row = 0; row < 2; ++row) {
            const bool playing = team->firstPlayingRow == row || team->secondPlayingRow == row;
            // A starter with health left who is off the field comes back. The object number is
            // side + 2 * row, so the away team's second starter takes object 3. This relies on the
            // refill above having left rows without health at zero.
            if (team->ratings[row][15] > 0.0f && !playing) {
                scene->SubstitutePlayer(side + 2 * row, row);
            } else if (auto* dromer = dynamic_cast<PlayerObject*>(team->objects[row])) {
                // The ratings are restored before the boost, so that the boost is applied to
                // restored values.
                RestoreRatings(dromer->ratings);
                ApplyRatingBoost(dromer->ratings, dromer->GetId());
            }
        }
    }
    StopRunningExplosions(*scene);
    if (m_period == 1) TheMatchPort().QueueMatchIntro(*scene);
}

void Match::ResetScores() {
    // The HUD's score routine counts one goal for each side from -1.
    m_homeScore = m_awayScore = -1;
    AddTeamScore(kBlueTeamScore);
    AddTeamScore(kRedTeamScore);
}

void Match::AddTeamScore(int type) {
    if (type == kBlueTeamScore) {
        IncrementHomeScore();
        g_LastScoringSide = 0;
    } else if (type == kRedTeamScore) {
        IncrementAwayScore();
        g_LastScoringSide = 1;
    }
}

void AddTeamScore(int type) {
    if (Match* match = TheMatch()) match->AddTeamScore(type);
}

// Mode 0 pauses and mode 1 resumes; other values change nothing. The length of the pause goes into
// m_totalPausedTime, which GetMatchTimeMs subtracts.
void Match::SetMatchPaused(int mode) {
    MatchPort& port = TheMatchPort();
    if (mode == 0) {
        // A second pause call keeps the first wall time, so the whole pause is counted on
        // resuming.
        if (m_matchState != 2) m_pauseWallTime = WallTimeMs();
        m_pauseMatchTime = GetMatchTimeMs();
        m_matchState = 2;
        port.SetHighPriority(false);
        // Marks a clock that was running. One already stopped keeps its 0, so resuming does not
        // set it going.
        if (m_clockState == 1) m_clockState = -1;
        port.SetScreenSaverEnabled(true);
    } else if (mode == 1) {
        // Has to precede the reading of the match time below. Paused at 50000 and resumed at
        // 80000, the total grows by 30000 and the match time continues from its value at the
        // pause.
        if (m_matchState == 2) m_totalPausedTime += WallTimeMs() - m_pauseWallTime;
        if (m_clockState == -1) {
            const int32_t now = GetMatchTimeMs();
            m_clockState = 1;
            m_clockStopTime = now;
            m_periodStart += now - m_pauseMatchTime;
        }
        m_matchState = 1;
        port.SetHighPriority(true);
        port.SetScreenSaverEnabled(false);
    }
}

// Any state other than 1 takes the resuming branch, and the state after the change is returned.
uint16_t Match::TogglePause() {
    if (m_matchState == 1) {
        SetMatchPaused(0);
        m_savedScreenSaver = TheMatchPort().SetScreenSaverEnabled(true);
    } else {
        SetMatchPaused(1);
        TheMatchPort().SetScreenSaverEnabled(m_savedScreenSaver);
    }
    return m_matchState;
}

// False means out of range. Choosing the current level succeeds without writing the setting or
// touching the ratings.
bool Match::SetDifficulty(int n) {
    if (n < 0 || n > 2) return false;
    if (n == m_difficulty) return true;
    WriteIniInt("Options", "Difficulty", n);
    if (Sceneman* scene = TheSceneman()) ApplyDifficultyRatings(*scene, n);
    m_difficulty = n;
    return true;
}

void Match::SetBrutality(int n) {
    if (n == m_brutality) return;
    m_brutality = n;
    WriteIniInt("Options", "Brutality", n);
}

// Takes effect in the running period, since UpdateMatchClock compares against this length on each
// call.
void Match::SetPeriodLength(int ms) {
    if (ms == m_periodLength) return;
    m_periodLength = ms;
    WriteIniInt("Options", "PeriodLength", ms);
}

void Match::SetAttackMode(int flag) {
    // Any nonzero flag is stored as 1, which keeps the setting inside the 0 to 1 range that the
    // constructor accepts.
    m_attackMode = flag != 0;
    WriteIniInt("Options", "AttackMode", m_attackMode);
}

void Match::SetTeammateMode(int flag) {
    m_teammateMode = flag != 0;
    WriteIniInt("Options", "TeammateMode", m_teammateMode);
}

// Out-of-range sizes go to the nearest end, so 9 becomes 6. The unset -1 differs from every
// clamped size, so the first call writes the setting.
void Match::SetScreenSize(int n) {
    n = std::clamp(n, 0, 6);
    if (n == m_screenSize) return;
    m_screenSize = n;
    WriteIniInt("Options", "ScreenSize", n);
    Sceneman* scene = TheSceneman();
    if (scene && scene->GetObject(kMainCamera)) TheMatchPort().RebuildMainView(*scene, n);
}

void Match::ApplyScreenSizeOption() {
    GameOptions localOptions;
    SetScreenSize(LiveOptionsOr(localOptions).GetScreenSize());
}

// Unlike SetScreenSize, this writes nothing and rebuilds the view even if the size is unchanged.
void Match::ApplyStoredScreenSize() {
    GameOptions localOptions;
    m_screenSize = LiveOptionsOr(localOptions).GetScreenSize();
    Sceneman* scene = TheSceneman();
    if (scene && scene->GetObject(kMainCamera)) TheMatchPort().RebuildMainView(*scene, m_screenSize);
}

void Match::SetMultiplierDisplay(int kind) {
    Sceneman* scene = TheSceneman();
    EngineObject* multiplier = scene ? scene->GetObject(kMultiplierObject) : nullptr;
    MaterialList* list = multiplier ? multiplier->materials : nullptr;
    // Materials 1 and 2 are used below, so the list needs at least three.
    if (!list || list->count < 3) return;
    // The original colours are taken once, before the first change; later the materials may
    // already hold 144 or 160. Each call starts from these defaults, so kind 0 restores both and
    // kind 2 after 4 gives the second material its own colour back.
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
