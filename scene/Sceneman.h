#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>

#include "geometry/CollisionShape.h"
#include "scene/BoundBubble.h"
#include "scene/EngineObject.h"
#include "scene/SceneConfigLoader.h"
#include "scene/SceneMessageQueue.h"
#include "scene/SceneObjectTable.h"
#include "scene/SceneTeams.h"
#include "scene/TeamFiles.h"

class CollInteractor;
class CollisionShape;
class GauntletLadder;

// Whether the fixed plans are selected (on by default).
extern bool g_FixedPlans;
bool FixedPlansEnabled();
// A developer toggle that keeps periods from ending.
extern bool g_NoPeriodEnd;
// 1 when the away side scored last or was not behind at a period end, 0 for
// the home side, -1 after the scores were reset.
extern int16_t g_LastScoringSide;

// The scene manager and match object: it owns every object of a match. Its
// work is shared with an object table, a message queue, a configuration
// loader and the teams; the match clock is its own.
class Sceneman {
public:
    Sceneman();
    Sceneman(const Sceneman&) = delete;
    Sceneman& operator=(const Sceneman&) = delete;
    ~Sceneman();

    bool InitSceneman(const char* name);
    void CreateGamePools();

    // Objects.
    EngineObject* CreateSceneObject(ObjectDef* def, int id);
    void RegisterObject(int id, std::unique_ptr<EngineObject> object);
    std::unique_ptr<EngineObject> DetachObject(int id);
    bool ActivateObject(int id);
    bool RemoveFromActiveList(int id);
    void ReplaceObjectDefinition(int id, ObjectDef* def);
    bool SizeCameraDrawLists();
    EngineObject* GetObject(int id) const;
    int GetTypeCount(int keyword) const;
    int GetMineCount() const { return GetTypeCount(kKeywordMine); }
    int GetSwarfCount() const { return GetTypeCount(kKeywordSwarf); }
    int GetArmoryCount() const { return GetTypeCount(kKeywordArmory); }
    int GetObjectCount() const { return m_objects.Count(); }
    int GetActiveCount() const { return m_objects.ActiveCount(); }
    EngineObject* GetActive(int position) const;
    uint16_t GetTotalComponentCount() const { return m_objects.TotalComponentCount(); }
    // The id of an object the scene holds, or -1.
    int FindObjectId(const EngineObject* object) const { return m_objects.FindId(object); }

    // Id hand-out: the next id of a keyword, or -1 past its range.
    int NextIdOf(int keyword) const;
    void TakeId(int keyword);
    // Gives a destroyed object's id back to the first keyword whose range holds it.
    void GiveBackId(int id);
    // Destroys an object of a loaded file: it leaves the active list, is
    // detached and destroyed, and its id is given back.
    void RemoveLoadedObject(int id);

    // Collision objects.
    BoundBubble* GetColObjPtr(int16_t index);
    void RegisterColObj(int16_t index, BoundBubble* bubble);
    void ForgetColObj(int16_t index, const BoundBubble* bubble);
    BoundBubble* PeekColObj(int16_t index) const;

    // Scene messages.
    bool PostSceneMessage(int target, int message, int value, int sender, int flag);
    void ClearMessagesToProcess();
    void DispatchSceneMessages();
    void BroadcastSceneMessage(int message, int value, int sender);
    int GetQueuedMessageCount() const { return m_messages.Count(); }
    void CheckCollisionInteractors();
    void RunCollisionInteractors(CollInteractor* list);

    // Match.
    void MatchTick();
    void InitMatchClock();
    void UpdateMatchClock();
    int32_t GetMatchTimeMs() const;
    // The match time taken by the current tick.
    int32_t GetTickMatchTimeMs() const { return m_matchTime; }
    uint16_t GetMatchState() const { return m_matchState; }
    void SetMatchState(uint16_t state) { m_matchState = state; }
    int32_t GetClockState() const { return m_clockState; }
    int32_t GetPeriodStart() const { return m_periodStart; }
    int32_t GetClockStopTime() const { return m_clockStopTime; }
    int32_t GetCurrentMatchTime() const { return m_matchTime; }
    int GetPeriod() const { return m_period; }
    void StartMatch();
    void RestartPlay();
    void ResetPlayField();
    void ResetToFirstPeriod() { m_period = 1; }
    void SetMatchPaused(int mode);
    uint16_t TogglePause();
    bool IsCountdownRunning() const { return m_countdownRunning; }
    bool IsEarlyEnd() const { return m_earlyEnd; }
    void SetEarlyEnd(bool on) { m_earlyEnd = on; }
    uint8_t controlSwitch = 0;

    // Scores.
    int GetHomeScore() const { return m_homeScore; }
    int GetAwayScore() const { return m_awayScore; }
    void SetHomeScore(int n) { m_homeScore = n; }
    void SetAwayScore(int n) { m_awayScore = n; }
    int IncrementHomeScore() { return ++m_homeScore; }
    int IncrementAwayScore() { return ++m_awayScore; }
    void ResetScores();
    bool IsTeamLeading(int side) const {
        return side == 0 ? m_homeScore > m_awayScore : m_awayScore > m_homeScore;
    }

    // Configuration files.
    bool LoadConfigFile(const char* name);
    bool ReadGameCfg(const char* name);
    bool ReadObjectDefinitionFile(const char* name);
    bool LoadEnvironmentFile(const char* name);
    void UnloadEnvironment();
    const EnvironmentRecord* GetEnvironment() const { return m_config.GetEnvironment(); }
    const CollisionShape* GetEnvironmentSurface() const {
        return GetEnvironment() ? GetEnvironment()->surface : nullptr;
    }
    ObjectDef* GetArenaRokDefinition() const;
    ObjectDef* GetTeamRokDefinition(int n) const;

    // Teams.
    bool LoadHomeTeamFile(const char* path);
    bool LoadAwayTeamFile(const char* path);
    bool UnloadHomeTeam();
    bool UnloadAwayTeam();
    void RemoveTeamObjects(TeamRecord& record);
    bool LoadTeams(int home, int away);
    bool SelectArena(int n);
    TeamRecord* GetHomeTeam() const { return m_teams.Get(0); }
    TeamRecord* GetAwayTeam() const { return m_teams.Get(1); }
    const TeamCatalog* GetCatalog() const { return m_teams.GetCatalog(); }
    int GetDifficulty() const { return m_difficulty; }
    int GetBrutality() const { return m_brutality; }
    int GetPeriodLength() const { return m_periodLength; }
    int GetAttackMode() const { return m_attackMode; }
    int GetTeammateMode() const { return m_teammateMode; }
    // Writes the option and the new rating sets, keeping every health.
    bool SetDifficulty(int n);
    // Benches the slot's dromer (0 home first, 1 away first, 2 home second,
    // 3 away second) and brings in the row, recovered for its bench time.
    bool SubstitutePlayer(int slot, int row);
    void SetBrutality(int n);
    void SetPeriodLength(int ms);
    void SetAttackMode(int flag);
    void SetTeammateMode(int flag);
    void SetScreenSize(int n);
    int GetScreenSize() const { return m_screenSize; }
    void SetMultiplierDisplay(int kind);
    void SetTeamsStale(bool stale) { m_teams.SetStale(stale); }
    bool AreTeamsStale() const { return m_teams.IsStale(); }
    GauntletLadder* GetLadder() const { return m_ladder.get(); }
    void ClearAwardFlags() { std::fill(std::begin(m_awardFlags), std::end(m_awardFlags), uint8_t(0)); }
    void SetAwardFlag(int n, int value) {
        if (n >= 0 && n < 6) m_awardFlags[n] = static_cast<uint8_t>(value);
    }
    int GetAwardFlag(int n) const { return n >= 0 && n < 6 ? m_awardFlags[n] : 0; }

    // The tick-time values that motion code scales by.
    float tickRate = 0.0f, previousTickRate = 0.0f;
    float tickRate2 = 0.0f, previousTickRate2 = 0.0f;
    float tickTime = 0.0f, previousTickTime = 0.0f;
    float tickTime2 = 0.0f, previousTickTime2 = 0.0f;
    float tickScale = 0.0f;

    int16_t viewedPlayer = 0;
    EngineObject* humanDromer = nullptr;
    EngineObject* humanSelection = nullptr;
    int16_t loadedHomeTeam = 5;
    int16_t loadedAwayTeam = 10;
    int16_t loadedArena = 1;

private:
    SceneObjectTable m_objects;
    SceneMessageQueue m_messages;
    SceneConfigLoader m_config{*this};
    SceneTeams m_teams{*this};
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

    void RunCommandRing(EngineObject& object);
    // Drops every list entry that points at an object about to be destroyed.
    void ForgetObject(EngineObject* object);
};

// The one scene manager, kept in the singleton table.
Sceneman* TheSceneman();
// The application is in a match and its play runs (not paused, not over).
bool IsMatchRunning();
