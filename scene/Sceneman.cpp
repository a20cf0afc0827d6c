/*
 * Builds the objects of a scene from their definitions, owns them by id and runs them tick by
 * tick. CreateSceneObject picks the class, lists cameras and input devices, registers the object
 * and puts it on the active list, which the tick, the broadcast and the plan start then walk.
 * TickObjects runs motion first, then collision interactors, then plan commands and queued
 * messages. Other code holds raw pointers to the objects, so removal goes through ForgetObject,
 * while a change of definition keeps the same object at the same address. Configuration files and
 * teams are handed on to m_config and m_teams.
 */
#include "scene/Sceneman.h"

#include <optional>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "plans/base/Interactor.h"
#include "plans/base/PlanRuntime.h"
#include "scene/ArenaObjects.h"
#include "scene/CameraObject.h"
#include "scene/CoachObject.h"
#include "scene/DeviceObjects.h"
#include "scene/DromeObject.h"
#include "scene/GameConfig.h"
#include "scene/GamePools.h"
#include "scene/Match.h"
#include "scene/ObjectDef.h"
#include "scene/ParticleSystem.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"

bool g_FixedPlans = true;
bool FixedPlansEnabled() {
    return g_FixedPlans;
}
// Not an owner: the keyboard object belongs to the object table. CreateSceneObject sets this to
// the latest keyboard made, and ForgetObject clears it when that object goes, so it is null while
// there is no keyboard.
KeyboardDeviceObj* g_KeyboardDevice = nullptr;

Sceneman* TheSceneman() {
    return g_GameSingletons.Get<Sceneman>(GameSingletons::Sceneman);
}

Sceneman::Sceneman() {
    ClearMessagesToProcess();
    m_teams.ReadCatalog();
}

// The objects go first, while the table, the lists and the pools still exist. The team records
// follow, since ReleaseTeams drops them without looking at the objects they point to.
Sceneman::~Sceneman() {
    for (int id = 0; id < kObjectIdCount; ++id) {
        if (!m_objects.Owns(id)) continue;
        // The local pointer keeps the object alive until the end of the pass, so the lists are
        // cleared of it before it is destroyed.
        std::unique_ptr<EngineObject> object = DetachObject(id);
        RemoveFromActiveList(id);
        ForgetObject(object.get());
    }
    m_teams.ReleaseTeams();
    m_config.ReleaseEnvironment();
    TheGamePoolFactory().DestroyPools();
    m_teams.ReleaseCatalog();
}

// Pools and table are made ready before the first file is read, because reading creates objects.
// The result is that of the named file alone; the outcome of common.cfg is not returned.
bool Sceneman::InitSceneman(const char* name, bool forMatch) {
    m_config.ResetEnvironment();
    viewedPlayer = 0;
    // The motion records made while the file is read scale by the tick time.
    if (Match* match = TheMatch()) match->InitMatchClock();
    CreateGamePools();
    m_objects.Reset();
    // Stored in the loader and not just passed on: SelectArena uses it again when it loads another
    // arena's environment later.
    m_config.requireMatchObjects = forMatch;
    const bool loaded = LoadConfigFile(name);
    ReadObjectDefinitionFile("common.cfg", forMatch);
    // Sized once both files have been read, when the objects they define are all there.
    SizeCameraDrawLists();
    humanDromer = humanSelection = GetObject(0);
    return loaded;
}

void Sceneman::CreateGamePools() {
    GamePoolFactory& pools = TheGamePoolFactory();
    pools.CreatePools();
    pools.PreallocatePools();
}

// Makes the object for a definition and gives it to the table. The pointer returned does not own
// it and stays good until the id is removed or registered with another object. A null definition
// gives null.
EngineObject* Sceneman::CreateSceneObject(ObjectDef* def, int id) {
    if (!def) return nullptr;
    if (id < 0 || id >= kObjectIdCount) {
        g_AppContext.ReportError("Game Config file error: invalid object id %d for %s!", id,
                                 def->name.c_str());
    }
    NoteDefinition(id, def);
    std::unique_ptr<EngineObject> object;
    switch (def->typeCode) {
        case 1:
            object = std::make_unique<PlayerObject>(id, def);
            break;
        case 2:
            object = std::make_unique<RokObject>(id, def);
            break;
        case 3:
            object = std::make_unique<DromeObject>(id, def);
            break;
        case 4:
            object = std::make_unique<RampObject>(id, def);
            break;
        case 5:
            object = std::make_unique<GoalObject>(id, def);
            break;
        case 6:
            object = std::make_unique<CameraObject>(id, def);
            break;
        case 18: {
            auto explosion = std::make_unique<ParticleSystem>(id, def);
            explosion->Hide();
            object = std::move(explosion);
            break;
        }
        case 20:
            object = std::make_unique<KeyboardDeviceObj>(id, def);
            break;
        case 21:
            object = std::make_unique<GamepadDeviceObj>(id, def);
            break;
        case 22:
            object = std::make_unique<JoystickDeviceObj>(id, def);
            break;
        case 23:
            object = std::make_unique<MouseDeviceObj>(id, def);
            break;
        case 26:
        case 27:
            object = std::make_unique<WeaponObject>(id, def);
            break;
        case 28:
            object = std::make_unique<CoachObject>(id, def);
            break;
        // A type code without a class of its own is no error: it gives a plain EngineObject.
        default:
            object = std::make_unique<EngineObject>(id, def);
            break;
    }
    // Taken before the move below empties the unique_ptr; the listing, the activation and the
    // return value need it.
    EngineObject* raw = object.get();
    // The casts test for the base classes, so one check serves the four device types. A new device
    // class derived from InputDeviceObj is listed without a change here.
    if (auto* camera = dynamic_cast<CameraObject*>(raw)) {
        if (!m_objects.AddCamera(camera)) g_AppContext.ReportError("Too many cameras!");
    } else if (auto* device = dynamic_cast<InputDeviceObj*>(raw)) {
        if (!m_objects.AddDevice(device)) g_AppContext.ReportError("Too many input devices!");
        if (auto* keyboard = dynamic_cast<KeyboardDeviceObj*>(raw)) g_KeyboardDevice = keyboard;
    }
    // If the id is taken, the old object is destroyed here, after the new one was built.
    // g_KeyboardDevice already names the new keyboard by then, so forgetting an old one does not
    // clear it.
    RegisterObject(id, std::move(object));
    // Object 10 is registered but not activated here. Until something activates it, it gets no
    // motion tick and no broadcast, though a message addressed to its id still finds it through
    // GetObject.
    if (id != 10) ActivateObject(id);
    return raw;
}

// Takes ownership. An object already at the id is taken off the active list, detached and
// forgotten before the new one moves in. The new object is not activated here; that is left to the
// caller.
void Sceneman::RegisterObject(int id, std::unique_ptr<EngineObject> object) {
    if (id < 0 || id >= kObjectIdCount || !object) return;
    if (m_objects.Owns(id)) {
        RemoveFromActiveList(id);
        std::unique_ptr<EngineObject> old = DetachObject(id);
        ForgetObject(old.get());
    }
    m_objects.Register(id, std::move(object));
}

std::unique_ptr<EngineObject> Sceneman::DetachObject(int id) {
    return m_objects.Detach(id);
}

// Must run before the object is destroyed. Pointers are matched by address, so one that already
// names a successor is left alone.
void Sceneman::ForgetObject(EngineObject* object) {
    // Lists that point at an object must not outlive it.
    if (!object) return;
    m_objects.ForgetListed(object);
    if (g_KeyboardDevice == object) g_KeyboardDevice = nullptr;
    if (humanDromer == object) humanDromer = nullptr;
    if (humanSelection == object) humanSelection = nullptr;
}

bool Sceneman::ActivateObject(int id) {
    return m_objects.Activate(id);
}

bool Sceneman::RemoveFromActiveList(int id) {
    return m_objects.Deactivate(id);
}

// The object is detached, given its new model and registered again, never destroyed, so pointers
// to it such as humanDromer or a team record's entry stay valid. As the slot is empty when
// RegisterObject runs, the branch that deactivates and forgets an old object is skipped. An id
// without an object is left as it is.
void Sceneman::ReplaceObjectDefinition(int id, ObjectDef* def) {
    std::unique_ptr<EngineObject> object = DetachObject(id);
    if (!object) return;
    NoteDefinition(id, def);
    object->ReInitModel(id, def);
    RegisterObject(id, std::move(object));
    SizeCameraDrawLists();
}

bool Sceneman::SizeCameraDrawLists() {
    return m_objects.SizeCameraDrawLists();
}

int Sceneman::GetTypeCount(int keyword) const {
    return m_objects.TypeCount(keyword);
}

int Sceneman::NextIdOf(int keyword) const {
    return m_objects.NextIdOf(keyword);
}

void Sceneman::TakeId(int keyword) {
    m_objects.TakeId(keyword);
}

void Sceneman::GiveBackId(int id) {
    m_objects.GiveBackId(id);
}

// Copies file and line, so that a later report does not need the definition to be still there. A
// null definition clears the entry, as RemoveLoadedObject does for an id that is given back.
void Sceneman::NoteDefinition(int id, const ObjectDef* def) {
    if (id < 0 || id >= kObjectIdCount) return;
    m_definedAt[id] = def ? DefinitionPlace{def->file, def->line} : DefinitionPlace{};
}

void Sceneman::RemoveLoadedObject(int id) {
    NoteDefinition(id, nullptr);
    GiveBackId(id);
    RemoveFromActiveList(id);
    std::unique_ptr<EngineObject> object = DetachObject(id);
    ForgetObject(object.get());
}

BoundBubble* Sceneman::ReportMissingColObj(int16_t index) {
    // Named with the block that should have given the record.
    std::optional<ReportLocation> where;
    // GetObject is asked first, so m_definedAt is indexed only with an id that holds an object. An
    // object made in code has an empty file name and is reported without a place.
    const int owner = CollisionObjectOwner(index);
    if (GetObject(owner) && !m_definedAt[owner].file.empty()) {
        where.emplace(m_definedAt[owner].file);
        where->SetLine(m_definedAt[owner].line);
    }
    // The location is declared outside the block above so that it still exists during this call.
    g_AppContext.ReportError("ERROR: GetColObjPtr: NULL Pointer\n");
    return nullptr;
}

BoundBubble* Sceneman::PeekColObj(int16_t index) const {
    return m_objects.PeekColObj(index);
}

void Sceneman::RegisterColObj(int16_t index, BoundBubble* bubble) {
    m_objects.RegisterColObj(index, bubble);
}

void Sceneman::ForgetColObj(int16_t index, const BoundBubble* bubble) {
    m_objects.ForgetColObj(index, bubble);
}

bool Sceneman::PostSceneMessage(int target, int message, int value, int sender, int flag) {
    return m_messages.Post(target, message, value, sender, flag);
}

void Sceneman::ClearMessagesToProcess() {
    m_messages.Clear();
}

// Empties the object's command ring. The words -2 and -3 switch plan or behavior, other negative
// words trigger a collision interactor, and the rest carry a message. The ring is read until
// TakePlanCommand has no more, so commands added by a delivery can run in the same call.
void Sceneman::RunCommandRing(EngineObject& object) {
    int32_t word = 0, value = 0;
    while (object.TakePlanCommand(word, value)) {
        // The high half of the value is the plan, used by -2 alone, and the low half the behavior,
        // read as signed. With -2, the value 0x00030005 selects plan 3 and then behavior 5. The
        // runtime is fetched after SelectPlan, so the switch is made in the new plan.
        if (word == -2 || word == -3) {
            if (word == -2) object.SelectPlan(static_cast<uint16_t>(static_cast<uint32_t>(value) >> 16));
            if (PlanRuntime* plan = object.GetPlanRuntime())
                plan->SwitchBehavior(static_cast<int16_t>(value & 0xFFFF));
        } else if (word < 0) {
            // Below the sign bit come 7 bits of interactor index, then 8 bits each for bubble A,
            // bubble B and the second argument of Trigger. The word 0x82101107 means interactor 2,
            // bubbles 16 and 17, argument 7.
            const uint32_t w = static_cast<uint32_t>(word);
            PlanRuntime* plan = object.GetPlanRuntime();
            CollInteractor* c = plan ? plan->GetCollInteractor(static_cast<int>((w >> 24) & 0x7F)) : nullptr;
            // The index counts in the plan the object has now. If the interactor found there joins
            // other bubbles, the command was meant for another one and is dropped.
            if (c && c->GetBubbleA() == static_cast<int16_t>((w >> 16) & 0xFF) &&
                c->GetBubbleB() == static_cast<int16_t>((w >> 8) & 0xFF)) {
                c->Trigger(value, static_cast<int>(w & 0xFF), 1);
            }
        } else {
            // The message is in the bits from 22 up, the sender in bits 14 to 21, and the low 14
            // bits are the third argument. The word 0x16C0C005 gives message 91, sender 3 and
            // third argument 5.
            const uint32_t w = static_cast<uint32_t>(word);
            object.DeliverMessage(static_cast<int>(w >> 22), value, static_cast<uint16_t>(w & 0x3FFF),
                                  static_cast<int>((w >> 14) & 0xFF), 1);
        }
    }
}

// Rings of active objects with an input source are run before the queue is delivered. The queue is
// not emptied here: the caller must clear it, or the next dispatch delivers the same messages
// again.
void Sceneman::DispatchSceneMessages() {
    for (int i = 0; i < m_objects.ActiveCount(); ++i) {
        EngineObject* object = m_objects.Active(i);
        if (object && object->GetInputSource()) RunCommandRing(*object);
    }
    // The count is read again on every pass, so messages posted while
    // delivering are delivered in this same pass, after all earlier ones.
    for (int i = 0; i < m_messages.Count(); ++i) {
        // A copy, so that messages posted during the delivery cannot alter the one in hand.
        const SceneMessage m = m_messages.At(i);
        if (EngineObject* target = GetObject(m.target)) {
            // The third argument 0xFFFF cannot come from a ring command, whose 14 bits end at
            // 0x3FFF.
            target->DeliverMessage(m.message, m.value, 0xFFFF, m.sender, m.flag);
        }
    }
}

void Sceneman::BroadcastSceneMessage(int message, int value, int sender) {
    // With g_NoPeriodEnd set, message 91 is kept from the objects, but the match below is still
    // told of it.
    if (!(message == 91 && g_NoPeriodEnd)) {
        for (int i = 0; i < m_objects.ActiveCount(); ++i) {
            EngineObject* object = m_objects.Active(i);
            if (object && object->GetId() != sender) object->PostMessageFrom(message, value, sender);
        }
    }
    if (Match* match = TheMatch()) match->OnBroadcast(message);
}

void Sceneman::CheckCollisionInteractors() {
    for (int i = 0; i < m_objects.ActiveCount(); ++i) {
        EngineObject* object = m_objects.Active(i);
        PlanRuntime* plan = object ? object->GetPlanRuntime() : nullptr;
        if (!plan) continue;
        // The behavior's list and the plan's list are run separately, so one object can trigger an
        // interactor from each in the same tick.
        RunCollisionInteractors(plan->BehaviorCollInteractors());
        RunCollisionInteractors(plan->planCollInteractors);
    }
}

// At most one interactor of the list is triggered in a call, so the order of the list decides
// between several that touch. Returning at once also means that the list is not followed further
// after Trigger has run.
void Sceneman::RunCollisionInteractors(CollInteractor* list) {
    for (CollInteractor* c = list; c; c = c->next) {
        if (c->GetArmed() != 1) continue;
        if (!c->GetOwner() || c->GetOwner()->GetControlState() != 1) continue;
        const int16_t idA = c->GetBubbleA();
        const int16_t idB = c->GetBubbleB();
        // Left out quietly: GetColObjPtr would report an error for an id that has no bubble.
        if (idA < 0 || idB < 0) continue;
        BoundBubble* a = GetColObjPtr(idA);
        BoundBubble* b = GetColObjPtr(idB);
        if (BoundBubble::SpheresIntersect(*a, *b)) {
            // The last argument is 0 for a touch found here and 1 for a trigger out of a command
            // ring.
            c->Trigger(0, -1, 0);
            return;
        }
    }
}

void Sceneman::ClearTransformFlags() {
    for (int i = 0; i < m_objects.ActiveCount(); ++i) {
        if (EngineObject* object = m_objects.Active(i))
            object->SetFlags(object->GetFlags() & ~kFlagTransformUpdated);
    }
}

void Sceneman::ViewFromCamera(int id) {
    EngineObject* object = GetObject(id);
    if (CameraObject* camera = object ? object->AsCameraObject() : nullptr) camera->ViewIt();
}

void Sceneman::TickObjects() {
    // Objects may join or leave the list while they run; the count is read anew.
    for (int i = 0; i < m_objects.ActiveCount(); ++i) {
        if (EngineObject* object = m_objects.Active(i)) object->GetMotion()->Tick();
    }
    // Messages posted by motion or by a triggered interactor are delivered in this same tick. The
    // queue is cleared last, so what was posted between ticks is delivered too, and nothing is
    // delivered twice.
    CheckCollisionInteractors();
    DispatchSceneMessages();
    ClearMessagesToProcess();
}

void Sceneman::StartObjectPlans() {
    for (int i = 0; i < m_objects.ActiveCount(); ++i) {
        EngineObject* object = m_objects.Active(i);
        if (!object) continue;
        // Compiled first, so that the choice is made among compiled plans. Both steps are done
        // object by object: one chooses while those after it may not be compiled yet.
        object->CompilePlans();
        object->ChooseControlPlan();
    }
}

void Sceneman::ChooseControlPlans() {
    for (int i = 0; i < m_objects.ActiveCount(); ++i) {
        if (EngineObject* object = m_objects.Active(i)) object->ChooseControlPlan();
    }
}

// Configuration files.
bool Sceneman::LoadConfigFile(const char* name) {
    return m_config.LoadConfigFile(name);
}
bool Sceneman::ReadGameCfg(const char* name) {
    return m_config.ReadGameCfg(name);
}
bool Sceneman::ReadObjectDefinitionFile(const char* name, bool forMatch) {
    return m_config.ReadObjectDefinitionFile(name, forMatch);
}
bool Sceneman::LoadEnvironmentFile(const char* name, bool forMatch) {
    return m_config.LoadEnvironmentFile(name, forMatch);
}
void Sceneman::UnloadEnvironment() {
    m_config.UnloadEnvironment();
}

ObjectDef* Sceneman::GetArenaRokDefinition() const {
    const EnvironmentRecord* environment = GetEnvironment();
    return environment ? environment->rokDefinition.get() : nullptr;
}

// Takes a slot from 0 to 3: even slots are home, odd ones away, so 3 gives the away team's
// definition. It stays owned by the team record and goes when that team is unloaded or replaced.
ObjectDef* Sceneman::GetTeamRokDefinition(int n) const {
    if (n < 0 || n > 3) return nullptr;
    const TeamRecord* team = m_teams.Get(n % 2);
    return team ? team->definitions[9].get() : nullptr;
}

// Teams.
bool Sceneman::LoadHomeTeamFile(const char* path) {
    return m_teams.LoadTeamFile(path, 0);
}
bool Sceneman::LoadAwayTeamFile(const char* path) {
    return m_teams.LoadTeamFile(path, 1);
}
bool Sceneman::UnloadHomeTeam() {
    return m_teams.UnloadTeam(0);
}
bool Sceneman::UnloadAwayTeam() {
    return m_teams.UnloadTeam(1);
}
void Sceneman::RemoveTeamObjects(TeamRecord& record) {
    m_teams.RemoveTeamObjects(record);
}
bool Sceneman::LoadTeams(int home, int away) {
    // Kept until after the gathering, which is done whether or not the load succeeded.
    const bool loaded = m_teams.LoadTeams(home, away);
    // The tick order of a match must not depend on the loads of the matches before.
    m_objects.GatherDromers();
    return loaded;
}

bool Sceneman::SelectArena(int n) {
    if (n == loadedArena) return true;
    loadedArena = static_cast<int16_t>(n);
    // An arena is chosen by its team: catalog entry n names the environment file. Without a
    // catalog or such an entry, the environment stays as it is and the call still succeeds.
    const TeamRecord* team = GetCatalog() ? GetCatalog()->Get(n) : nullptr;
    if (!team) return true;
    if (!LoadEnvironmentFile(team->environment, m_config.requireMatchObjects)) return false;
    // The new arena's objects start their plans, all but the drome's.
    if (const EnvironmentRecord* environment = GetEnvironment()) {
        for (int i = 0; i < environment->objectCount && i < kMaxEnvironmentObjects; ++i) {
            EngineObject* object = GetObject(environment->objectIds[i]);
            if (!object || dynamic_cast<DromeObject*>(object)) continue;
            object->CompilePlans();
            object->ChooseControlPlan();
        }
    }
    return true;
}
