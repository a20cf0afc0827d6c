#include "scene/SceneConfigLoader.h"

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/PathString.h"
#include "app/core/ProcessHost.h"
#include "app/core/TextTokens.h"
#include "base/CaseBlind.h"
#include "base/PrintableName.h"
#include "scene/GameConfig.h"
#include "scene/GamePools.h"
#include "scene/Sceneman.h"

namespace {

// The objects no match can do without: the dromers (0-5), the rok (6), the
// goals (7, 8), the main camera (9), the drome (10) and the head camera (25).
bool IsMatchObject(int id) {
    return (id >= 0 && id <= 10) || id == 25;
}

// A file a match is built from that gave none of them is not the file it
// should be (empty, cut short or not text at all): playing on would give a
// match of nothing that ends without a word.
void RequireMatchObjects(ConfigFile& file, int found) {
    if (found > 0) return;
    file.ForgetLine();
    g_AppContext.ReportError(
        "Game Config file error: the file defines none of the drome, the rok, the goals, the dromers and the "
        "cameras!");
}

}  // namespace

EngineObject* SceneConfigLoader::CreateFromFile(ConfigFile& file, ObjectDef* def, int id) {
    if (id < 0 || id >= kObjectIdCount) {
        g_AppContext.ReportError("Game Config file error: object %s has no valid id (%d) in %s!",
                                 PrintableName(def ? def->name : "").c_str(), id,
                                 PrintableName(file.Name()).c_str());
    }
    return m_scene.CreateSceneObject(def, id);
}

bool SceneConfigLoader::LoadConfigFile(const char* name) {
    if (name && EqualsNoCase(name, "game.cfg")) return ReadGameCfg(name);
    return ReadObjectDefinitionFile(name);
}

bool SceneConfigLoader::ReadGameCfg(const char* name) {
    ConfigFile file;
    if (!file.Open(name)) {
        file.ReportOpenFailure();
        g_AppContext.QuitAfterFailure();
        return false;
    }
    m_gameConfigPath = ResolveBackslashPath(MakeDataPath(g_AppContext.dataFolder, name).c_str());
    static const char* const kDeclarations[3] = {"Environment", "HomeTeam", "AwayTeam"};
    std::string line;
    char keyword[kConfigTokenSize];
    char value[kConfigTokenSize];
    while (file.ReadLine(line)) {
        const char* end = nullptr;
        if (!NextToken(line.c_str(), keyword, nullptr, " =\t", kConfigTokenSize, &end)) continue;
        const int k = FindKeyword(keyword, kDeclarations, 3);
        if (k < 0) continue;
        const char* after = end ? SkipPastChar(end, "=") : nullptr;
        if (!after || !NextToken(after, value, nullptr, " \t\r\n", kConfigTokenSize, &end)) {
            g_AppContext.ReportMessage("Badly formed Game Config file %s declaration %s!", kDeclarations[k],
                                       PrintableName(line).c_str());
            g_AppContext.NoteFailure();
            return false;
        }
        if (k == 0) {
            if (!LoadEnvironmentFile(value, requireMatchObjects)) return false;
        } else if (k == 1) {
            m_scene.LoadHomeTeamFile(value);
        } else {
            m_scene.LoadAwayTeamFile(value);
        }
    }
    return true;
}

bool SceneConfigLoader::ReadObjectDefinitionFile(const char* name, bool forMatch) {
    ConfigFile file;
    if (!file.Open(name)) {
        file.ReportOpenFailure();
        g_AppContext.QuitAfterFailure();
        return false;
    }
    int matchObjects = 0;
    for (;;) {
        // Each block starts without an id, so that a "Dromer" here cannot
        // take over the id of the block before it.
        int id = kNoObject;
        if (LoadCalledOff()) return false;
        std::unique_ptr<ObjectDef> def = ReadNextObjectDef(file, id);
        if (!def) break;
        CreateFromFile(file, def.get(), id);
        if (IsMatchObject(id)) ++matchObjects;
    }
    // A stop that cut the file short is not a file that defines nothing.
    if (LoadCalledOff()) return false;
    if (forMatch) RequireMatchObjects(file, matchObjects);
    return true;
}

bool SceneConfigLoader::LoadEnvironmentFile(const char* name, bool forMatch) {
    UnloadEnvironment();
    m_environment = std::make_unique<EnvironmentRecord>();
    ConfigFile file;
    if (!file.Open(name)) {
        file.ReportOpenFailure();
        // The match cannot be played without its arena; whatever stops it
        // later began here.
        g_AppContext.NoteFailure();
        return false;
    }
    int matchObjects = 0;
    for (;;) {
        int id = kNoObject;
        if (LoadCalledOff()) return false;
        std::unique_ptr<ObjectDef> def = ReadNextObjectDef(file, id);
        if (!def) break;
        if (m_environment->objectCount >= kMaxEnvironmentObjects) {
            g_AppContext.ReportError("Too many objects in .ENV file");
        }
        CreateFromFile(file, def.get(), id);
        m_environment->objectIds[m_environment->objectCount++] = id;
        if (IsMatchObject(id)) ++matchObjects;
        if (id == 6) m_environment->rokDefinition = std::move(def);
    }
    // A stop that cut the file short is not a file that defines nothing.
    if (LoadCalledOff()) return false;
    if (forMatch) RequireMatchObjects(file, matchObjects);
    return true;
}

void SceneConfigLoader::UnloadEnvironment() {
    if (!m_environment) return;
    for (int i = m_environment->objectCount - 1; i >= 0; --i) {
        m_scene.RemoveLoadedObject(m_environment->objectIds[i]);
    }
    m_environment.reset();
    TheGamePoolFactory().RenewFreeObjects();
}

void SceneConfigLoader::ResetEnvironment() {
    m_environment = std::make_unique<EnvironmentRecord>();
}

void SceneConfigLoader::ReleaseEnvironment() {
    m_environment.reset();
}
