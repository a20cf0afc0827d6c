#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "geometry/CollisionShape.h"
#include "scene/ObjectDef.h"

class ConfigFile;
class EngineObject;
class Sceneman;

constexpr int kMaxEnvironmentObjects = 100;

// The arena loaded from an .ENV file: its objects and its rok definition.
struct EnvironmentRecord {
    const CollisionShape* surface = &g_ArenaEllipsoid;
    int32_t objectIds[kMaxEnvironmentObjects] = {};
    int32_t objectCount = 0;
    std::unique_ptr<ObjectDef> rokDefinition;
};

// The scene manager's side of the configuration files: game.cfg, the object
// definition files and the arena (.ENV) files. The objects they define are
// made and registered by the scene manager.
class SceneConfigLoader {
public:
    explicit SceneConfigLoader(Sceneman& scene) : m_scene(scene) {}
    SceneConfigLoader(const SceneConfigLoader&) = delete;
    SceneConfigLoader& operator=(const SceneConfigLoader&) = delete;

    bool LoadConfigFile(const char* name);
    bool ReadGameCfg(const char* name);
    // forMatch: the file is one a match is built from (common.cfg, the
    // arena), and one that defines none of the objects a match needs is a
    // fatal error.
    bool ReadObjectDefinitionFile(const char* name, bool forMatch = false);
    bool LoadEnvironmentFile(const char* name, bool forMatch = false);
    void UnloadEnvironment();
    // An empty arena record, before any .ENV file is read.
    void ResetEnvironment();
    // Drops the record without touching the objects (they are gone already).
    void ReleaseEnvironment();
    const EnvironmentRecord* GetEnvironment() const { return m_environment.get(); }
    // Set for the scene of a match: game.cfg's arena and every arena selected
    // after it must define objects a match needs.
    bool requireMatchObjects = false;
    // The game configuration file last opened, as a path to show (as it is on
    // disk); empty before.
    const std::string& GameConfigPath() const { return m_gameConfigPath; }

private:
    Sceneman& m_scene;
    std::string m_gameConfigPath;
    std::unique_ptr<EnvironmentRecord> m_environment;

    // Creates the object of a definition read from a file; an id outside the
    // object table is refused naming the file.
    EngineObject* CreateFromFile(ConfigFile& file, ObjectDef* def, int id);
};
