#include "scene/Sceneman.h"

#include <algorithm>

#include "app/core/AppContext.h"
#include "app/core/GameClock.h"
#include "app/core/GameOptions.h"
#include "app/core/GameSingletons.h"
#include "app/core/IniFile.h"
#include "plans/base/Interactor.h"
#include "plans/base/PlanRuntime.h"
#include "scene/ArenaObjects.h"
#include "scene/CameraObject.h"
#include "scene/CoachObject.h"
#include "scene/DeviceObjects.h"
#include "scene/DromeObject.h"
#include "scene/GamePools.h"
#include "scene/ObjectDef.h"
#include "scene/ParticleSystem.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"

bool g_FixedPlans = true;
bool FixedPlansEnabled() {
    return g_FixedPlans;
}
bool g_NoPeriodEnd = false;
KeyboardDeviceObj* g_KeyboardDevice = nullptr;

const ObjectKeyword g_ObjectKeywords[kObjectKeywordCount] = {
    {"Null", 0, 102, 102},
    {"Dromer", 1, 0, 5},
    {"Rok", 2, 6, 6},
    {"Drome", 3, 10, 10},
    {"Ramp", 4, 12, 18},
    {"NGoal", 5, 7, 7},
    {"SGoal", 5, 8, 8},
    {"MainCamera", 6, 9, 9},
    {"HeadCam", 6, 25, 25},
    {"StartGun", 7, 26, 26},
    {"Turnstile", 8, 33, 39},
    {"Multiplier", 9, 27, 32},
    {"LaserHurdle", 10, 46, 51},
    {"GreenRandomizer", 11, 72, 79},
    {"RedRandomizer", 12, 80, 85},
    {"God", 13, 23, 23},
    {"SoundMan", 24, 24, 24},
    {"LimboPole", 15, 40, 45},
    {"Hurdle", 16, 66, 71},
    {"FastLane", 17, 56, 57},
    {"Explosion", 18, 60, 65},
    {"Armory", 19, 52, 53},
    {"Keyboard", 20, 86, 86},
    {"Gamepad", 21, 87, 88},
    {"Joystick", 22, 89, 90},
    {"Mouse", 23, 91, 91},
    {"SlowLane", 25, 58, 59},
    {"Mine", 26, 54, 54},
    {"Swarf", 27, 55, 55},
    {"Coach", 28, 92, 93},
    {"BodyPart", 29, 94, 101},
};

const char* const* ObjectKeywordNames() {
    static const char* names[kObjectKeywordCount];
    if (!names[0]) {
        for (int i = 0; i < kObjectKeywordCount; ++i) names[i] = g_ObjectKeywords[i].keyword;
    }
    return names;
}

namespace {

// A global time scale and the weight of one step sample in the tick time.
constexpr float kTimeScale = 1.0f;
constexpr float kStepSampleWeight = 0.2f * kTimeScale;

bool IsDeviceType(int typeCode) {
    return typeCode >= 20 && typeCode <= 23;
}

}  // namespace

Sceneman* TheSceneman() {
    return g_GameSingletons.Get<Sceneman>(GameSingletons::Sceneman);
}

Sceneman::Sceneman() {
    ClearMessagesToProcess();
    GameOptions localOptions;
    const GameOptions* options = g_GameSingletons[GameSingletons::Options]
                                     ? g_GameSingletons.Get<GameOptions>(GameSingletons::Options)
                                     : &localOptions;
    difficulty = options->GetDifficulty();
    brutality = options->GetBrutality();
    periodLength = options->GetPeriodLength();
    attackMode = ReadIniInt("Options", "AttackMode", 0);
    teammateMode = ReadIniInt("Options", "TeammateMode", 0);
    catalog = std::make_unique<TeamCatalog>();
}

Sceneman::~Sceneman() {
    for (int id = 0; id < kObjectIdCount; ++id) {
        if (!owned[id]) continue;
        std::unique_ptr<EngineObject> object = DetachObject(id);
        RemoveFromActiveList(id);
        ForgetObject(object.get());
    }
    awayTeam.reset();
    homeTeam.reset();
    environment.reset();
    CallPoolHook(g_GamePoolHooks.destroyBehaviorPools);
    CallPoolHook(g_GamePoolHooks.destroyAgendaPools);
    CallPoolHook(g_GamePoolHooks.destroyInteractorPools);
    catalog.reset();
}

bool Sceneman::InitSceneman(const char* name) {
    environment = std::make_unique<EnvironmentRecord>();
    viewedPlayer = 0;
    for (int k = 0; k < kObjectKeywordCount; ++k) {
        nextId[k] = static_cast<uint8_t>(std::min(g_ObjectKeywords[k].firstId, 255));
    }
    InitMatchClock();
    tickScale = 32.0f * tickTime2;
    CreateGamePools();
    std::fill(std::begin(objects), std::end(objects), nullptr);
    std::fill(std::begin(activeList), std::end(activeList), nullptr);
    objectCount = 0;
    activeCount = 0;
    const bool loaded = LoadConfigFile(name);
    ReadObjectDefinitionFile("common.cfg");
    SizeCameraDrawLists();
    humanDromer = humanSelection = objects[0];
    return loaded;
}

void Sceneman::CreateGamePools() {
    CallPoolHook(g_GamePoolHooks.createBehaviorPools);
    CallPoolHook(g_GamePoolHooks.createAgendaPools);
    CallPoolHook(g_GamePoolHooks.registerPlanFunctions);
    CallPoolHook(g_GamePoolHooks.registerPlanValueFunctions);
    CallPoolHook(g_GamePoolHooks.preallocateBehaviorPools);
    CallPoolHook(g_GamePoolHooks.preallocateAgendaPools);
    CallPoolHook(g_GamePoolHooks.preallocateInteractorPools);
}

EngineObject* Sceneman::CreateSceneObject(ObjectDef* def, int id) {
    if (!def) return nullptr;
    if (id < 0 || id >= kObjectIdCount) {
        g_AppContext.ReportError("Game Config file error: invalid object id %d for %s!", id,
                                 def->name.c_str());
    }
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
        case 18:
            object = std::make_unique<ParticleSystem>(id, def);
            break;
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
        default:
            object = std::make_unique<EngineObject>(id, def);
            break;
    }
    EngineObject* raw = object.get();
    if (auto* camera = dynamic_cast<CameraObject*>(raw)) {
        if (cameraCount >= 4) g_AppContext.ReportError("Too many cameras!");
        cameras[cameraCount++] = camera;
    } else if (auto* device = dynamic_cast<InputDeviceObj*>(raw)) {
        if (deviceCount >= 2) g_AppContext.ReportError("Too many input devices!");
        devices[deviceCount++] = device;
        if (auto* keyboard = dynamic_cast<KeyboardDeviceObj*>(raw)) g_KeyboardDevice = keyboard;
    }
    RegisterObject(id, std::move(object));
    if (id != 10) ActivateObject(id);
    return raw;
}

void Sceneman::RegisterObject(int id, std::unique_ptr<EngineObject> object) {
    if (id < 0 || id >= kObjectIdCount || !object) return;
    if (owned[id]) {
        RemoveFromActiveList(id);
        std::unique_ptr<EngineObject> old = DetachObject(id);
        ForgetObject(old.get());
    }
    ++objectCount;
    objects[id] = object.get();
    totalComponentCount = static_cast<uint16_t>(totalComponentCount + object->GetComponentCount());
    owned[id] = std::move(object);
}

std::unique_ptr<EngineObject> Sceneman::DetachObject(int id) {
    if (id < 0 || id >= kObjectIdCount || !owned[id]) return nullptr;
    objects[id] = nullptr;
    --objectCount;
    totalComponentCount = static_cast<uint16_t>(totalComponentCount - owned[id]->GetComponentCount());
    return std::move(owned[id]);
}

void Sceneman::ForgetObject(EngineObject* object) {
    // Lists that point at an object must not outlive it.
    if (!object) return;
    for (int i = 0; i < cameraCount; ++i) {
        if (cameras[i] == object) {
            std::copy(cameras + i + 1, cameras + cameraCount, cameras + i);
            cameras[--cameraCount] = nullptr;
            break;
        }
    }
    for (int i = 0; i < deviceCount; ++i) {
        if (devices[i] == object) {
            std::copy(devices + i + 1, devices + deviceCount, devices + i);
            devices[--deviceCount] = nullptr;
            break;
        }
    }
    if (g_KeyboardDevice == object) g_KeyboardDevice = nullptr;
    if (humanDromer == object) humanDromer = nullptr;
    if (humanSelection == object) humanSelection = nullptr;
}

bool Sceneman::ActivateObject(int id) {
    EngineObject* object = GetObject(id);
    if (!object) return false;
    for (int i = 0; i < activeCount; ++i) {
        if (activeList[i] == object) return false;
    }
    if (activeCount >= kObjectIdCount) return false;
    int position = activeCount;
    if (IsDeviceType(object->GetTypeCode())) {
        position = 0;
    } else if (object->GetTypeCode() == 1 && activeCount > 5) {
        position = std::min(id + 1, static_cast<int>(activeCount));
    }
    std::copy_backward(activeList + position, activeList + activeCount, activeList + activeCount + 1);
    activeList[position] = object;
    ++activeCount;
    return true;
}

bool Sceneman::RemoveFromActiveList(int id) {
    EngineObject* object = GetObject(id);
    if (!object) return false;
    for (int i = 0; i < activeCount; ++i) {
        if (activeList[i] == object) {
            std::copy(activeList + i + 1, activeList + activeCount, activeList + i);
            activeList[--activeCount] = nullptr;
            return true;
        }
    }
    return false;
}

void Sceneman::ReplaceObjectDefinition(int id, ObjectDef* def) {
    std::unique_ptr<EngineObject> object = DetachObject(id);
    if (!object) return;
    object->ReInitModel(id, def);
    RegisterObject(id, std::move(object));
    SizeCameraDrawLists();
}

bool Sceneman::SizeCameraDrawLists() {
    if (totalComponentCount == sizedComponentCount) return false;
    for (int i = 0; i < cameraCount; ++i) {
        if (cameras[i]) cameras[i]->SizeDrawStack(totalComponentCount);
    }
    sizedComponentCount = totalComponentCount;
    return true;
}

EngineObject* Sceneman::GetObject(int id) const {
    return id >= 0 && id < kObjectIdCount ? objects[id] : nullptr;
}

EngineObject* Sceneman::GetActive(int position) const {
    return position >= 0 && position < activeCount ? activeList[position] : nullptr;
}

int Sceneman::GetTypeCount(int keyword) const {
    if (keyword < 0 || keyword >= kObjectKeywordCount) return 0;
    return nextId[keyword] - g_ObjectKeywords[keyword].firstId;
}

int Sceneman::NextIdOf(int keyword) const {
    return keyword >= 0 && keyword < kObjectKeywordCount ? nextId[keyword] : -1;
}

void Sceneman::TakeId(int keyword) {
    if (keyword >= 0 && keyword < kObjectKeywordCount && nextId[keyword] < 255) ++nextId[keyword];
}

void Sceneman::GiveBackId(int id) {
    for (int k = 0; k < kObjectKeywordCount; ++k) {
        if (id >= g_ObjectKeywords[k].firstId && id <= g_ObjectKeywords[k].lastId) {
            if (nextId[k] > g_ObjectKeywords[k].firstId) --nextId[k];
            return;
        }
    }
}

void Sceneman::RemoveLoadedObject(int id) {
    GiveBackId(id);
    RemoveFromActiveList(id);
    std::unique_ptr<EngineObject> object = DetachObject(id);
    ForgetObject(object.get());
}

BoundBubble* Sceneman::GetColObjPtr(int16_t index) {
    BoundBubble* bubble = PeekColObj(index);
    if (!bubble) g_AppContext.ReportError("ERROR: GetColObjPtr: NULL Pointer\n");
    return bubble;
}

BoundBubble* Sceneman::PeekColObj(int16_t index) const {
    return index >= 0 && index < kCollisionObjectCount ? colObjs[index] : nullptr;
}

void Sceneman::RegisterColObj(int16_t index, BoundBubble* bubble) {
    if (index >= 0 && index < kCollisionObjectCount) colObjs[index] = bubble;
}

void Sceneman::ForgetColObj(int16_t index, const BoundBubble* bubble) {
    if (index >= 0 && index < kCollisionObjectCount && colObjs[index] == bubble) colObjs[index] = nullptr;
}

bool Sceneman::PostSceneMessage(int target, int message, int value, int sender, int flag) {
    if (messageCount >= kMaxQueuedMessages) return false;
    msgIds[messageCount] = message;
    msgTargets[messageCount] = target;
    msgValues[messageCount] = value;
    msgSenders[messageCount] = sender;
    msgFlags[messageCount] = flag;
    ++messageCount;
    msgIds[messageCount] = kNoMessage;
    return true;
}

void Sceneman::ClearMessagesToProcess() {
    msgIds[0] = kNoMessage;
    messageCount = 0;
}

void Sceneman::RunCommandRing(EngineObject& object) {
    int32_t word = 0, value = 0;
    while (object.TakePlanCommand(word, value)) {
        if (word == -2 || word == -3) {
            if (word == -2) object.SelectPlan(static_cast<uint16_t>(static_cast<uint32_t>(value) >> 16));
            if (PlanRuntime* plan = object.GetPlanRuntime())
                plan->SwitchBehavior(static_cast<int16_t>(value & 0xFFFF));
        } else if (word < 0) {
            const uint32_t w = static_cast<uint32_t>(word);
            PlanRuntime* plan = object.GetPlanRuntime();
            CollInteractor* c = plan ? plan->GetCollInteractor(static_cast<int>((w >> 24) & 0x7F)) : nullptr;
            if (c && c->GetBubbleA() == static_cast<int16_t>((w >> 16) & 0xFF) &&
                c->GetBubbleB() == static_cast<int16_t>((w >> 8) & 0xFF)) {
                c->Trigger(value, static_cast<int>(w & 0xFF), 1);
            }
        } else {
            const uint32_t w = static_cast<uint32_t>(word);
            object.DeliverMessage(static_cast<int>(w >> 22), value, static_cast<uint16_t>(w & 0x3FFF),
                                  static_cast<int>((w >> 14) & 0xFF), 1);
        }
    }
}

void Sceneman::DispatchSceneMessages() {
    for (int i = 0; i < activeCount; ++i) {
        EngineObject* object = activeList[i];
        if (object && object->GetInputSource()) RunCommandRing(*object);
    }
    // The count is read again on every pass, so messages posted while
    // delivering are delivered in this same pass, after all earlier ones.
    for (int i = 0; i < messageCount; ++i) {
        if (EngineObject* target = GetObject(msgTargets[i])) {
            target->DeliverMessage(msgIds[i], msgValues[i], 0xFFFF, msgSenders[i], msgFlags[i]);
        }
    }
}

void Sceneman::BroadcastSceneMessage(int message, int value, int sender) {
    const int32_t now = GetMatchTimeMs();
    if (!stopTimeRemembered) {
        rememberedStopTime = now;
        stopTimeRemembered = true;
    }
    if (!(message == 91 && g_NoPeriodEnd)) {
        for (int i = 0; i < activeCount; ++i) {
            EngineObject* object = activeList[i];
            if (object && object->GetId() != sender) object->PostMessageFrom(message, value, sender);
        }
    }
    if (message == 7) {
        rememberedStopTime = now;
        clockState = 0;
    } else if (message == 0) {
        if (clockState == 0) {
            clockStopTime = now;
            periodStart += now - rememberedStopTime;
        }
        clockState = 1;
    } else if (message == 91) {
        rememberedStopTime = now;
        periodStart = now;
        clockStopTime = now;
        clockState = 0;
    }
}

void Sceneman::CheckCollisionInteractors() {
    for (int i = 0; i < activeCount; ++i) {
        EngineObject* object = activeList[i];
        PlanRuntime* plan = object ? object->GetPlanRuntime() : nullptr;
        if (!plan) continue;
        RunCollisionInteractors(plan->BehaviorCollInteractors());
        RunCollisionInteractors(plan->planCollInteractors);
    }
}

void Sceneman::RunCollisionInteractors(CollInteractor* list) {
    for (CollInteractor* c = list; c; c = c->next) {
        if (c->GetArmed() != 1) continue;
        if (!c->GetOwner() || c->GetOwner()->GetControlState() != 1) continue;
        const int16_t idA = c->GetBubbleA();
        const int16_t idB = c->GetBubbleB();
        if (idA < 0 || idB < 0) continue;
        BoundBubble* a = GetColObjPtr(idA);
        BoundBubble* b = GetColObjPtr(idB);
        if (BoundBubble::SpheresIntersect(*a, *b)) {
            c->Trigger(0, -1, 0);
            return;
        }
    }
}

void Sceneman::InitMatchClock() {
    tickRate = previousTickRate = 18.0f;
    tickRate2 = previousTickRate2 = 324.0f;
    tickTime = previousTickTime = kTimeScale / 18.0f;
    tickTime2 = previousTickTime2 = tickTime * tickTime;
    for (float& s : stepSamples) s = tickTime * kStepSampleWeight;
    matchTime = previousMatchTime = 0;
    sampleIndex = 0;
    period = 1;
    periodStart = clockStopTime = GetMatchTimeMs();
    clockState = -1;
}

int32_t Sceneman::GetMatchTimeMs() const {
    return GetGameTimeMs() - totalPausedTime;
}

void Sceneman::UpdateMatchClock() {
    previousTickTime = tickTime;
    previousTickTime2 = tickTime2;
    previousTickRate = tickRate;
    previousTickRate2 = tickRate2;
    previousMatchTime = matchTime;
    matchTime = GetMatchTimeMs();
    const float sample = kStepSampleWeight * 33.333332f * 0.001f;
    tickTime = tickTime - stepSamples[sampleIndex] + sample;
    tickTime2 = tickTime * tickTime;
    tickRate = kTimeScale / tickTime;
    tickRate2 = tickRate * tickRate;
    stepSamples[sampleIndex] = sample;
    sampleIndex = static_cast<int16_t>((sampleIndex + 1) % 5);
}

void Sceneman::MatchTick() {
    for (int i = 0; i < activeCount; ++i) {
        if (activeList[i]) activeList[i]->SetFlags(activeList[i]->GetFlags() & ~kFlagTransformUpdated);
    }
    if (matchState == 2) {
        if (auto* camera = dynamic_cast<CameraObject*>(GetObject(9))) camera->ViewIt();
        return;
    }
    if (matchState != 1) return;
    UpdateMatchClock();
    tickScale = 32.0f * tickTime2;
    // Objects may join or leave the list while they run; the count is read anew.
    for (int i = 0; i < activeCount; ++i) {
        if (EngineObject* object = activeList[i]) object->GetMotion()->Tick();
    }
    CheckCollisionInteractors();
    DispatchSceneMessages();
    ClearMessagesToProcess();
}

bool Sceneman::SetDifficulty(int n) {
    if (n < 0 || n > 2) return false;
    difficulty = n;
    return true;
}
