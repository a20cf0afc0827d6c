#include "scene/SceneTeams.h"

#include "scene/GamePools.h"
#include "scene/Sceneman.h"

SceneTeams::~SceneTeams() = default;

void SceneTeams::ReadCatalog() {
    m_catalog = std::make_unique<TeamCatalog>();
}

void SceneTeams::ReleaseCatalog() {
    m_catalog.reset();
}

void SceneTeams::ReleaseTeams() {
    m_away.reset();
    m_home.reset();
    m_homeFile.reset();
    m_awayFile.reset();
}

bool SceneTeams::LoadTeamFile(const char* path, int side) {
    std::unique_ptr<TeamRecord>& slot = side ? m_away : m_home;
    std::optional<FileIdentity>& loadedFrom = side ? m_awayFile : m_homeFile;
    // The team read again from the same unchanged file would be the team
    // loaded, with new objects none of which has run yet: a configuration
    // that names it line after line costs a look at the file each.
    FileIdentity file;
    const bool identified = IdentifyTeamFile(path, file);
    if (slot && identified && loadedFrom == file) return true;
    std::unique_ptr<TeamRecord> record = ReadTeamDefinitionFile(path, side);
    if (!record) return false;
    // The objects of the record being replaced went with their ids: the new
    // ones registered into the same slots.
    slot = std::move(record);
    loadedFrom.reset();
    if (identified) loadedFrom = file;
    return true;
}

void SceneTeams::RemoveTeamObjects(TeamRecord& record) {
    for (EngineObject*& object : record.objects) {
        if (!object) continue;
        // The record does not own its objects: look the object up rather than
        // trust a pointer that another file may have replaced in the meantime.
        const int id = m_scene.FindObjectId(object);
        if (id >= 0) m_scene.RemoveLoadedObject(id);
        object = nullptr;
    }
}

bool SceneTeams::UnloadTeam(int side) {
    std::unique_ptr<TeamRecord>& slot = side ? m_away : m_home;
    if (!slot) return false;
    RemoveTeamObjects(*slot);
    slot.reset();
    (side ? m_awayFile : m_homeFile).reset();
    TheGamePoolFactory().RenewFreeObjects();
    return true;
}

// A team loaded afresh brings new objects; their plans are compiled before play restarts.
void SceneTeams::CompileTeamPlans(TeamRecord& record) {
    for (EngineObject* object : record.objects)
        if (object) object->CompilePlans();
}

bool SceneTeams::LoadTeams(int home, int away) {
    if (!m_catalog || !m_catalog->Get(home) || !m_catalog->Get(away)) return false;
    if (home != m_scene.loadedHomeTeam || m_stale) UnloadTeam(0);
    if (away != m_scene.loadedAwayTeam || m_stale) UnloadTeam(1);
    if (!m_home) {
        m_scene.loadedHomeTeam = static_cast<int16_t>(home);
        if (LoadTeamFile(m_catalog->Get(home)->fileName, 0)) CompileTeamPlans(*m_home);
    }
    if (!m_away) {
        m_scene.loadedAwayTeam = static_cast<int16_t>(away);
        if (LoadTeamFile(m_catalog->Get(away)->fileName, 1)) CompileTeamPlans(*m_away);
    }
    m_stale = 0;
    return true;
}
