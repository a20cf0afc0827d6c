#pragma once
#include <memory>
#include <optional>

#include "base/FileIdentity.h"
#include "scene/TeamFiles.h"

class Sceneman;

// The two teams of a match and the catalog they are chosen from. The team
// objects themselves live in the scene manager's object table.
class SceneTeams {
public:
    explicit SceneTeams(Sceneman& scene) : m_scene(scene) {}
    SceneTeams(const SceneTeams&) = delete;
    SceneTeams& operator=(const SceneTeams&) = delete;
    ~SceneTeams();

    void ReadCatalog();
    void ReleaseCatalog();
    // Drops both records without touching the objects (they are gone already).
    void ReleaseTeams();

    // side 0 is home, 1 away.
    bool LoadTeamFile(const char* path, int side);
    bool UnloadTeam(int side);
    void RemoveTeamObjects(TeamRecord& record);
    bool LoadTeams(int home, int away);
    TeamRecord* Get(int side) const { return side ? m_away.get() : m_home.get(); }
    const TeamCatalog* GetCatalog() const { return m_catalog.get(); }
    void SetStale(bool stale) { m_stale = stale ? 1 : 0; }
    bool IsStale() const { return m_stale != 0; }

private:
    void CompileTeamPlans(TeamRecord& record);

    Sceneman& m_scene;
    std::unique_ptr<TeamRecord> m_home;
    std::unique_ptr<TeamRecord> m_away;
    // The files the loaded teams were read from, where known.
    std::optional<FileIdentity> m_homeFile;
    std::optional<FileIdentity> m_awayFile;
    std::unique_ptr<TeamCatalog> m_catalog;
    int32_t m_stale = 0;
};
