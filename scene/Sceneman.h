#pragma once
#include <cstdint>
#include <memory>
#include <string>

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

// Whether the fixed plans are selected (on by default).
extern bool g_FixedPlans;
bool FixedPlansEnabled();

// The scene manager: it owns every object of a match. Its work is shared with
// an object table, a message queue, a configuration loader and the teams; the
// match that plays on the objects is a class of its own.
class Sceneman {
public:
    Sceneman();
    Sceneman(const Sceneman&) = delete;
    Sceneman& operator=(const Sceneman&) = delete;
    ~Sceneman();

    // forMatch: the files are those a match is played with, so that one of
    // them that defines none of the objects a match needs is a fatal error
    // (a scene a test sets up reads what it likes).
    bool InitSceneman(const char* name, bool forMatch = false);
    void CreateGamePools();

    // Objects.
    EngineObject* CreateSceneObject(ObjectDef* def, int id);
    void RegisterObject(int id, std::unique_ptr<EngineObject> object);
    std::unique_ptr<EngineObject> DetachObject(int id);
    bool ActivateObject(int id);
    bool RemoveFromActiveList(int id);
    void ReplaceObjectDefinition(int id, ObjectDef* def);
    bool SizeCameraDrawLists();
    EngineObject* GetObject(int id) const { return m_objects.Get(id); }
    int GetTypeCount(int keyword) const;
    int GetMineCount() const { return GetTypeCount(kKeywordMine); }
    int GetSwarfCount() const { return GetTypeCount(kKeywordSwarf); }
    int GetArmoryCount() const { return GetTypeCount(kKeywordArmory); }
    int GetObjectCount() const { return m_objects.Count(); }
    int GetActiveCount() const { return m_objects.ActiveCount(); }
    EngineObject* GetActive(int position) const { return m_objects.Active(position); }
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
    BoundBubble* GetColObjPtr(int16_t index) {
        BoundBubble* bubble = m_objects.PeekColObj(index);
        return bubble ? bubble : ReportMissingColObj(index);
    }
    void RegisterColObj(int16_t index, BoundBubble* bubble);
    void ForgetColObj(int16_t index, const BoundBubble* bubble);
    BoundBubble* PeekColObj(int16_t index) const;

    // Scene messages.
    bool PostSceneMessage(int target, int message, int value, int sender, int flag);
    void ClearMessagesToProcess();
    void DispatchSceneMessages();
    // Posts to every active object but the sender; the match's clock reacts.
    void BroadcastSceneMessage(int message, int value, int sender);
    int GetQueuedMessageCount() const { return m_messages.Count(); }
    void CheckCollisionInteractors();
    void RunCollisionInteractors(CollInteractor* list);

    // The steps of a match tick and of a match start that run on the objects.
    void ClearTransformFlags();
    void ViewFromCamera(int id);
    // Each active object's motion, then the armed collision interactors, then
    // the queued messages.
    void TickObjects();
    void StartObjectPlans();
    void ChooseControlPlans();

    // Configuration files.
    bool LoadConfigFile(const char* name);
    bool ReadGameCfg(const char* name);
    // forMatch as SceneConfigLoader's.
    bool ReadObjectDefinitionFile(const char* name, bool forMatch = false);
    bool LoadEnvironmentFile(const char* name, bool forMatch = false);
    void UnloadEnvironment();
    const EnvironmentRecord* GetEnvironment() const { return m_config.GetEnvironment(); }
    const std::string& GameConfigPath() const { return m_config.GameConfigPath(); }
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
    // Benches the slot's dromer (0 home first, 1 away first, 2 home second,
    // 3 away second) and brings in the row, recovered for its bench time.
    bool SubstitutePlayer(int slot, int row);
    void SetTeamsStale(bool stale) { m_teams.SetStale(stale); }
    bool AreTeamsStale() const { return m_teams.IsStale(); }

    int16_t viewedPlayer = 0;
    EngineObject* humanDromer = nullptr;
    EngineObject* humanSelection = nullptr;
    // The idle explosions of hits, hand-overs and knock-downs; off unless
    // something turns it on.
    bool explosionsEnabled = false;
    int16_t loadedHomeTeam = 5;
    int16_t loadedAwayTeam = 10;
    int16_t loadedArena = 1;

private:
    // The error of a collision-object id with no bubble: null after the report.
    BoundBubble* ReportMissingColObj(int16_t index);
    // Where the definition of each object id begins, for the messages that
    // trace a fault of a match back to it; empty for objects made in code.
    struct DefinitionPlace {
        std::string file;
        int line = 0;
    };
    DefinitionPlace m_definedAt[kObjectIdCount];
    void NoteDefinition(int id, const ObjectDef* def);

    SceneObjectTable m_objects;
    SceneMessageQueue m_messages;
    SceneConfigLoader m_config{*this};
    SceneTeams m_teams{*this};

    void RunCommandRing(EngineObject& object);
    // Drops every list entry that points at an object about to be destroyed.
    void ForgetObject(EngineObject* object);
};

// The one scene manager, kept in the singleton table.
Sceneman* TheSceneman();
