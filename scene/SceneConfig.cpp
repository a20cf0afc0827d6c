// The scene manager's side of the configuration files: game.cfg, the object
// definition files and the arena (.ENV) files.
#include <strings.h>

#include "app/core/AppContext.h"
#include "app/core/TextTokens.h"
#include "scene/GameConfig.h"
#include "scene/Sceneman.h"

EngineObject* Sceneman::CreateFromFile(ConfigFile& file, ObjectDef* def, int id) {
    if (id < 0 || id >= kObjectIdCount) {
        g_AppContext.ReportError("Game Config file error: object %s has no valid id (%d) in %s!",
                                 def ? def->name.c_str() : "", id, file.Name().c_str());
    }
    return CreateSceneObject(def, id);
}

// The name is compared without regard to case; any other name, and a null one, goes to the object
// definition reader.
bool Sceneman::LoadConfigFile(const char* name) {
    if (name && strcasecmp(name, "game.cfg") == 0) return ReadGameCfg(name);
    return ReadObjectDefinitionFile(name);
}

// Carries out the declarations in file order and skips lines whose keyword is not in the list. A
// malformed declaration or a failed arena ends the reading at once, while whatever earlier lines
// loaded stays loaded. The results of the team loaders are not looked at here.
bool Sceneman::ReadGameCfg(const char* name) {
    ConfigFile file;
    if (!file.Open(name)) {
        ReportSdlError();
        g_AppContext.Quit();
        return false;
    }
    static const char* const kDeclarations[3] = {"Environment", "HomeTeam", "AwayTeam"};
    std::string line;
    char keyword[kConfigTokenSize];
    char value[kConfigTokenSize];
    while (file.ReadLine(line)) {
        const char* end = nullptr;
        // The equals sign is among the delimiters, so "HomeTeam=x" gives the keyword "HomeTeam"
        // and the value is then sought after the sign.
        if (!NextToken(line.c_str(), keyword, nullptr, " =\t", kConfigTokenSize, &end)) continue;
        const int k = FindKeyword(keyword, kDeclarations, 3);
        if (k < 0) continue;
        const char* after = end ? SkipPastChar(end, "=") : nullptr;
        if (!after || !NextToken(after, value, nullptr, " \t\r\n", kConfigTokenSize, &end)) {
            g_AppContext.ReportMessage("Badly formed Game Config file %s declaration %s!", kDeclarations[k],
                                       line.c_str());
            return false;
        }
        if (k == 0) {
            if (!LoadEnvironmentFile(value)) return false;
        } else if (k == 1) {
            LoadHomeTeamFile(value);
        } else {
            LoadAwayTeamFile(value);
        }
    }
    return true;
}

bool Sceneman::ReadObjectDefinitionFile(const char* name) {
    ConfigFile file;
    if (!file.Open(name)) {
        ReportSdlError();
        g_AppContext.Quit();
        return false;
    }
    for (;;) {
        // Each block starts without an id, so that a "Dromer" here cannot
        // take over the id of the block before it.
        int id = kNoObject;
        std::unique_ptr<ObjectDef> def = ReadNextObjectDef(file, id);
        if (!def) break;
        CreateFromFile(file, def.get(), id);
    }
    return true;
}

// The old arena goes before the new file is opened, so a failed open leaves an empty record and no
// arena objects. Unlike the other readers, this one does not quit the program on that failure.
bool Sceneman::LoadEnvironmentFile(const char* name) {
    UnloadEnvironment();
    environment = std::make_unique<EnvironmentRecord>();
    ConfigFile file;
    if (!file.Open(name)) {
        ReportSdlError();
        return false;
    }
    for (;;) {
        int id = kNoObject;
        std::unique_ptr<ObjectDef> def = ReadNextObjectDef(file, id);
        if (!def) break;
        if (environment->objectCount >= kMaxEnvironmentObjects) {
            g_AppContext.ReportError("Too many objects in .ENV file");
        }
        CreateFromFile(file, def.get(), id);
        environment->objectIds[environment->objectCount++] = id;
        // Other definitions are freed at the end of their pass; the rok's is kept for
        // GetArenaRokDefinition. The move has to follow CreateFromFile, which still uses def.
        if (id == 6) environment->rokDefinition = std::move(def);
    }
    return true;
}

void Sceneman::UnloadEnvironment() {
    if (!environment) return;
    // Objects go in the reverse of their loading order, and the record is dropped last because it
    // holds the ids being walked.
    for (int i = environment->objectCount - 1; i >= 0; --i) RemoveLoadedObject(environment->objectIds[i]);
    environment.reset();
}

ObjectDef* Sceneman::GetArenaRokDefinition() const {
    return environment ? environment->rokDefinition.get() : nullptr;
}

// Even n means the home team and odd n the away team, so 0 and 2 share one definition, as do 1 and
// 3. Null when n is outside 0 to 3 or that team is not loaded.
ObjectDef* Sceneman::GetTeamRokDefinition(int n) const {
    if (n < 0 || n > 3) return nullptr;
    const TeamRecord* team = (n % 2 == 0) ? homeTeam.get() : awayTeam.get();
    return team ? team->definitions[9].get() : nullptr;
}
