#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>

#include "geometry/CollisionShape.h"
#include "scene/BoundBubble.h"
#include "scene/EngineObject.h"
#include "scene/TeamFiles.h"

class CameraObject;
class ConfigFile;
class CollInteractor;
class CollisionShape;
class GauntletLadder;
class InputDeviceObj;
struct ObjectDef;

// The type keywords of object definitions, in table order (31 of them), with
// the type code the parser gives and the id range each one owns.
constexpr int kObjectKeywordCount = 31;
struct ObjectKeyword {
    const char* keyword;
    int32_t typeCode;
    int32_t firstId;
    int32_t lastId;
};
extern const ObjectKeyword g_ObjectKeywords[kObjectKeywordCount];
const char* const* ObjectKeywordNames();

// Keyword indices that other code refers to by number.
enum ObjectKeywordIndex {
    kKeywordNull = 0,
    kKeywordDromer = 1,
    kKeywordRok = 2,
    kKeywordRamp = 4,
    kKeywordRedRandomizer = 14,
    kKeywordArmory = 21,
    kKeywordMine = 27,
    kKeywordSwarf = 28,
    kKeywordBodyPart = 30,
};

constexpr int kMaxQueuedMessages = 1023;
constexpr int kMaxEnvironmentObjects = 100;

// The arena loaded from an .ENV file: its objects and its rok definition.
struct EnvironmentRecord {
    const CollisionShape* surface = &g_ArenaEllipsoid;
    int32_t objectIds[kMaxEnvironmentObjects] = {};
    int32_t objectCount = 0;
    std::unique_ptr<ObjectDef> rokDefinition;
};

// Whether the fixed plans are selected (on by default).
extern bool g_FixedPlans;
bool FixedPlansEnabled();
// A developer toggle that keeps periods from ending.
extern bool g_NoPeriodEnd;

// The scene manager and match object: it owns every object of a match.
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
    int GetObjectCount() const { return objectCount; }
    int GetActiveCount() const { return activeCount; }
    EngineObject* GetActive(int position) const;
    uint16_t GetTotalComponentCount() const { return totalComponentCount; }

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
    int GetQueuedMessageCount() const { return messageCount; }
    void CheckCollisionInteractors();
    void RunCollisionInteractors(CollInteractor* list);

    // Match.
    void MatchTick();
    void InitMatchClock();
    void UpdateMatchClock();
    int32_t GetMatchTimeMs() const;
    uint16_t GetMatchState() const { return matchState; }
    void SetMatchState(uint16_t state) { matchState = state; }
    int32_t GetClockState() const { return clockState; }
    int32_t GetPeriodStart() const { return periodStart; }
    int32_t GetClockStopTime() const { return clockStopTime; }

    // Configuration files.
    bool LoadConfigFile(const char* name);
    bool ReadGameCfg(const char* name);
    bool ReadObjectDefinitionFile(const char* name);
    bool LoadEnvironmentFile(const char* name);
    void UnloadEnvironment();
    const EnvironmentRecord* GetEnvironment() const { return environment.get(); }
    const CollisionShape* GetEnvironmentSurface() const {
        return environment ? environment->surface : nullptr;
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
    TeamRecord* GetHomeTeam() const { return homeTeam.get(); }
    TeamRecord* GetAwayTeam() const { return awayTeam.get(); }
    const TeamCatalog* GetCatalog() const { return catalog.get(); }
    int GetDifficulty() const { return difficulty; }
    int GetBrutality() const { return brutality; }
    int GetPeriodLength() const { return periodLength; }
    int GetAttackMode() const { return attackMode; }
    int GetTeammateMode() const { return teammateMode; }
    bool SetDifficulty(int n);
    void SetTeamsStale(bool stale) { teamsStale = stale ? 1 : 0; }
    GauntletLadder* GetLadder() const { return ladder.get(); }
    void ClearAwardFlags() { std::fill(std::begin(awardFlags), std::end(awardFlags), uint8_t(0)); }
    void SetAwardFlag(int n, int value) {
        if (n >= 0 && n < 6) awardFlags[n] = static_cast<uint8_t>(value);
    }
    int GetAwardFlag(int n) const { return n >= 0 && n < 6 ? awardFlags[n] : 0; }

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
    int16_t objectCount = 0;
    int16_t activeCount = 0;
    uint16_t totalComponentCount = 0;
    uint16_t sizedComponentCount = 0;
    EngineObject* objects[kObjectIdCount] = {};
    EngineObject* activeList[kObjectIdCount] = {};
    std::unique_ptr<EngineObject> owned[kObjectIdCount];
    CameraObject* cameras[4] = {};
    InputDeviceObj* devices[2] = {};
    int16_t deviceCount = 0;
    int16_t cameraCount = 0;
    uint8_t nextId[kObjectKeywordCount] = {};
    BoundBubble* colObjs[kCollisionObjectCount] = {};
    uint16_t matchState = 0;

    int32_t messageCount = 0;
    int32_t msgIds[kMaxQueuedMessages + 1] = {};
    int32_t msgTargets[kMaxQueuedMessages + 1] = {};
    int32_t msgValues[kMaxQueuedMessages + 1] = {};
    int32_t msgSenders[kMaxQueuedMessages + 1] = {};
    int32_t msgFlags[kMaxQueuedMessages + 1] = {};

    float stepSamples[5] = {};
    int32_t matchTime = 0, previousMatchTime = 0;
    int16_t sampleIndex = 0;
    int16_t period = 1;
    int32_t periodStart = 0;
    int32_t clockStopTime = 0;
    int32_t clockState = -1;
    int32_t rememberedStopTime = 0;
    bool stopTimeRemembered = false;
    int32_t totalPausedTime = 0;

    int32_t homeScore = -1;
    int32_t awayScore = -1;
    int32_t difficulty = 0;
    int32_t brutality = 0;
    int32_t screenSize = -1;
    int32_t periodLength = 0;
    int32_t attackMode = 0;
    int32_t teammateMode = 0;
    uint8_t awardFlags[6] = {};
    int32_t teamsStale = 0;
    std::unique_ptr<TeamRecord> homeTeam;
    std::unique_ptr<TeamRecord> awayTeam;
    std::unique_ptr<EnvironmentRecord> environment;
    std::unique_ptr<TeamCatalog> catalog;
    std::unique_ptr<GauntletLadder> ladder;

    void RunCommandRing(EngineObject& object);
    // Drops every list entry that points at an object about to be destroyed.
    void ForgetObject(EngineObject* object);
    // Creates the object of a definition read from a file; an id outside the
    // object table is refused naming the file.
    EngineObject* CreateFromFile(ConfigFile& file, ObjectDef* def, int id);
    bool LoadTeamFile(const char* path, int side);
};

// The one scene manager, kept in the singleton table.
Sceneman* TheSceneman();
