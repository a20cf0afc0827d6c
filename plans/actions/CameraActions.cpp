#include <algorithm>
#include <climits>
#include <cstring>

#include "app/core/Preferences.h"
#include "behaviours/AgendaPools.h"
#include "behaviours/CPaletteEffect.h"
#include "behaviours/CTrackTraj.h"
#include "behaviours/CameraItemSupport.h"
#include "geometry/models/Materials.h"
#include "geometry/models/ModelRenderer.h"
#include "plans/DecisionTerms.h"
#include "plans/PlanFamilies.h"
#include "plans/actions/ActionTerms.h"
#include "plans/actions/MotionActions.h"
#include "scene/CameraObject.h"
#include "scene/DeviceObjects.h"
#include "scene/Match.h"
#include "scene/MatchMessages.h"
#include "scene/ParticleSystem.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

float g_CameraSmoothing = 0.9f;

namespace {

constexpr int32_t kExplosionId = 60;
constexpr int32_t kHeadCameraId = 25;
constexpr int32_t kHumanShotPower = 50;
constexpr int32_t kHighestSecondId = 8;
constexpr int32_t kLeadTicks = 3;
// A blind shot: power byte -1.
constexpr int32_t kBlindShot = static_cast<int32_t>(0xFFFF0000u);
constexpr int kShotRequestMessage = 0;

CameraObject* MainCamera() {
    return dynamic_cast<CameraObject*>(plan::ObjectById(kMainCameraId));
}

CameraObject* HeadCamera() {
    return dynamic_cast<CameraObject*>(plan::ObjectById(kHeadCameraId));
}

// Both human-dromer pointers follow the object given control.
void GiveHumanControl(Sceneman& scene, EngineObject* object) {
    scene.humanDromer = object;
    scene.humanSelection = object;
}

void TrackObject(PlanCall& call) {
    CameraObject* camera = MainCamera();
    Sceneman* scene = TheSceneman();
    if (!camera || !scene || !call.Has(1)) return;
    const int32_t v = call.Object(1);
    camera->trackedId = v;
    if (v >= 0 && v < plan::kDromerIdCount) {
        if (EngineObject* dromer = scene->GetObject(v)) GiveHumanControl(*scene, dromer);
    }
}

void HandControl(PlanCall& call) {
    Sceneman* scene = TheSceneman();
    EngineObject* owner = call.Owner();
    if (!scene || !owner) return;
    EngineObject* object = call.Count() == 2 ? scene->GetObject(static_cast<int16_t>(call.Data(1))) : owner;
    if (!object) return;
    GiveHumanControl(*scene, object);
    if (Match* match = TheMatch()) match->controlSwitch = object->GetId() != owner->GetId();
}

// The owner's first or second id field: a camera's tracked or looked-at
// object, a dromer's focus or contact. A call from a declaration sets the
// main camera's.
void SetIdField(const PlanCall& call, bool second, int32_t id) {
    EngineObject* owner = call.GetInteractor() ? call.Owner() : MainCamera();
    if (auto* camera = dynamic_cast<CameraObject*>(owner)) {
        (second ? camera->lookAtId : camera->trackedId) = id;
    } else if (PlayerObject* dromer = plan::AsDromer(owner)) {
        (second ? dromer->contactId : dromer->focusId) = static_cast<int16_t>(id);
    }
}

void FirstIdToHuman(PlanCall& call) {
    SetIdField(call, false, plan::HumanDromerId());
}

void SetSecondId(PlanCall& call) {
    const Sceneman* scene = TheSceneman();
    if (!scene) return;
    const int32_t v = call.Object(1);
    const bool valid = v >= 0 && v <= kHighestSecondId && v <= scene->GetObjectCount() && scene->GetObject(v);
    SetIdField(call, true, valid ? v : -1);
}

// Each slot walks the active list on its own: one step before use, back to
// the start at the list's last entry.
void LookAtNextFrom(int& position) {
    const Sceneman* scene = TheSceneman();
    CameraObject* camera = MainCamera();
    if (!scene || !camera) return;
    if (++position >= scene->GetActiveCount() - 1) position = 0;
    const EngineObject* object = scene->GetActive(position);
    camera->lookAtId = object ? object->GetId() : -1;
}

void LookAtNext(PlanCall&) {
    static int position = 0;
    LookAtNextFrom(position);
}

void LookAtNextOther(PlanCall&) {
    static int position = 0;
    LookAtNextFrom(position);
}

// The camera goes where its tracked object will be in a few ticks.
void LeadTrackedObject(PlanCall& call) {
    auto* camera = dynamic_cast<CameraObject*>(call.Owner());
    EngineObject* tracked = camera ? plan::ObjectById(camera->trackedId) : nullptr;
    if (!tracked) return;
    const Vec3 p = plan::PositionOf(*tracked);
    const Vec3 v = plan::VelocityOf(*tracked);
    camera->GetMotion()->position = {p.x + kLeadTicks * v.x, p.y + kLeadTicks * v.y, p.z + kLeadTicks * v.z};
}

void ClearPreviousTracked(PlanCall& call) {
    if (auto* camera = dynamic_cast<CameraObject*>(call.Owner())) camera->previousTrackedId = -1;
}

// The three floats a camera's view offset points at.
float* ViewOffsetOf(CameraObject* camera) {
    return camera ? camera->viewOffset : nullptr;
}

// A point of the plans' table (one operand) or three numbers.
bool ReadPoint(PlanCall& call, Vec3& point) {
    if (call.Count() == 2) {
        const Vec3* listed = PlanPoint(call.Int(1));
        if (listed) point = *listed;
        return listed != nullptr;
    }
    if (call.Count() != 4) return false;
    point = {call.Real(1), call.Real(2), call.Real(3)};
    return true;
}

void SetViewOffset(PlanCall& call) {
    float* offset = ViewOffsetOf(dynamic_cast<CameraObject*>(call.Owner()));
    Vec3 p;
    if (!offset || !ReadPoint(call, p)) return;
    offset[0] = p.x, offset[1] = p.y, offset[2] = p.z;
}

void MoveViewOffset(PlanCall& call) {
    float* offset = ViewOffsetOf(dynamic_cast<CameraObject*>(call.Owner()));
    Vec3 p;
    if (!offset || !ReadPoint(call, p)) return;
    offset[0] += p.x * 0.1f, offset[1] += p.y * 0.1f, offset[2] += p.z * 0.1f;
}

void ViewOffsetToCamera(PlanCall&) {
    CameraObject* camera = MainCamera();
    float* offset = ViewOffsetOf(camera);
    if (!offset) return;
    const Vec3 p = plan::PositionOf(*camera);
    offset[0] = p.x, offset[1] = p.y, offset[2] = p.z;
}

// The trajectory item of a camera's current behaviour.
CTrackTraj* FirstTrajectory(EngineObject* camera) {
    PlanRuntime* running = camera ? camera->GetPlanRuntime() : nullptr;
    GameBehaviorObject* behavior = running ? running->currentBehavior : nullptr;
    return behavior ? dynamic_cast<CTrackTraj*>(behavior->agenda[0]) : nullptr;
}

void TrackLinePath(PlanCall& call) {
    if (!call.Has(1) || call.Int(1) == 0) return;
    if (CTrackTraj* path = FirstTrajectory(call.Owner())) path->SetLinePath();
    CameraObject* camera = MainCamera();
    if (call.Count() == 5 && camera)
        camera->GetMotion()->position = {call.Real(2), call.Real(3), call.Real(4)};
}

void MainCameraPath(PlanCall& call) {
    CameraObject* camera = MainCamera();
    PlanRuntime* running = camera ? camera->GetPlanRuntime() : nullptr;
    GameBehaviorObject* behavior = running ? running->currentBehavior : nullptr;
    auto* path = behavior ? dynamic_cast<CTrackTraj*>(behavior->FindOwnItem(CTrackTraj::kKind)) : nullptr;
    if (!path) return;
    if (call.Count() != 3) {
        path->SetArenaOrbit();
    } else if (call.Int(1) != 0) {
        path->SetLinePath();
    } else {
        path->SetOrbit(0.0f, call.Real(2));
    }
}

void ResetPathPosition(PlanCall& call) {
    if (CTrackTraj* path = FirstTrajectory(call.Owner())) path->SetPathPosition(0);
}

// Windows of about half and four tenths of a second at the smoothing 0.9.
void ApplyCameraSmoothing(PlanCall&) {
    CameraObject* camera = MainCamera();
    const float f = g_CameraSmoothing * plan::TickRate();
    if (!camera) return;
    camera->SetPositionSmoothing(std::clamp(static_cast<int>(f * 0.5f), 1, kSmoothingWindow));
    camera->SetDirectionSmoothing(std::clamp(static_cast<int>(f * 0.4f), 1, kSmoothingWindow));
}

// Count 1: the owner's own reticle centred in the shot view; count 3: any
// camera's mode, the owner's reticle centred when that mode is 0.
void SetViewMode(PlanCall& call) {
    auto* owner = dynamic_cast<CameraObject*>(call.Owner());
    if (call.Count() == 1) {
        if (!owner) return;
        owner->reticleX = owner->reticleY = 0.5f;
        owner->SetViewMode(1);
        return;
    }
    auto* camera = call.Count() == 3 ? dynamic_cast<CameraObject*>(plan::ObjectById(call.Short(1))) : nullptr;
    if (!camera) return;
    const int32_t mode = call.Int(2);
    camera->SetViewMode(mode);
    if (mode == 0 && owner) owner->reticleX = owner->reticleY = 0.5f;
}

// Tuning values written in tenths, and one as a float's bits.
void SetTenths(PlanCall& call, float& value) {
    if (call.Has(1)) value = call.Int(1) * 0.1f;
}
void CameraAimHeight(PlanCall& call) {
    SetTenths(call, g_CameraAimHeight);
}
void CameraNormalLift(PlanCall& call) {
    SetTenths(call, g_CameraNormalLift);
}
void CameraLookHeight(PlanCall& call) {
    SetTenths(call, g_CameraLookHeight);
}
void CameraSmoothing(PlanCall& call) {
    SetTenths(call, g_CameraSmoothing);
}
void CameraPullGain(PlanCall& call) {
    if (call.Has(1)) g_CameraPullGain = call.Bits(1);
}
// The glide's speed multiplier of the key configuration.
void SpeedCapFactor(PlanCall& call) {
    if (call.Has(1)) g_PhysicsTuning[2] = call.Bits(1);
}

// Only a text operand is a text; anything else sets an empty one.
void SetShotText(PlanCall& call) {
    if (!call.Owner()) return;
    TheMatchMessages().SetShotText(call.Text(1));
    if (auto* camera = dynamic_cast<CameraObject*>(call.Owner())) camera->SetViewMode(0);
}

void SetPlanSwitch(PlanCall& call) {
    if (call.Has(1)) g_PlanSwitch = call.Int(1) != 0;
}

void TellMainCamera(PlanCall& call) {
    CameraObject* camera = MainCamera();
    if (!camera || !call.Owner() || !call.Has(1)) return;
    const int32_t value = call.Count() == 3 ? call.Data(2) : static_cast<int32_t>(call.Value());
    camera->PostMessageFrom(call.Int(1), value, call.Owner()->GetId());
}

void ChargeShot(PlanCall& call) {
    if (CameraObject* head = HeadCamera()) head->chargingShot = call.Count() > 1 && call.Int(1) == 1 ? 1 : 0;
}

// The head camera's aim as a shot's value: height aim in byte 0, side aim in
// byte 1 (both percent of the shot view) and the power in byte 2.
int32_t AimedShot(CameraObject& head) {
    const auto percent = [](float f) {
        return static_cast<uint32_t>(static_cast<int32_t>(f * 100.0f)) & 0xFF;
    };
    const uint32_t power = static_cast<uint32_t>(head.shotCounter) & 0xFF;
    return static_cast<int32_t>(percent(head.reticleY) | (percent(head.reticleX) << 8) | (power << 16));
}

// A computer-played owner shoots blind; the human aims with the head camera,
// whose power then starts again from half.
void ShotRequest(PlanCall& call) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    const PlanRuntime* running = owner->GetPlanRuntime();
    int32_t value = kBlindShot;
    if (running && running->planName && std::strcmp(running->planName, "Human") == 0) {
        CameraObject* head = HeadCamera();
        if (!head) return;
        value = AimedShot(*head);
        head->shotCounter = kHumanShotPower;
    }
    owner->PostMessage(kShotRequestMessage, value, owner->GetId(), 0);
}

// The explosion particle system set off at the sender, its debris thrown
// along a direction taken from the sender's velocity, or laid flat on the
// surface where the sender was a tick ago.
enum class Facing { Against, Along, Up, Flat };

void Explode(PlanCall& call, Facing facing) {
    auto* explosion = dynamic_cast<ParticleSystem*>(plan::ObjectById(kExplosionId));
    EngineObject* sender = call.GetInteractor() ? plan::ObjectById(call.Sender()) : nullptr;
    if (!explosion || !sender) return;
    const Vec3 v = plan::VelocityOf(*sender);
    if (facing == Facing::Flat) {
        Vec3 at = sender->GetMotion()->previousPosition;
        explosion->GetMotion()->SetFlat(at);
    } else {
        const Vec3 direction = facing == Facing::Up      ? Vec3{0.0f, 0.0f, 1.0f}
                               : facing == Facing::Along ? v
                                                         : Vec3{-v.x, -v.y, -v.z};
        explosion->Orient(plan::PositionOf(*sender), direction);
    }
    const float count = call.Has(1) ? static_cast<float>(call.Int(1)) : 20.0f;
    const float speed = call.Has(2) ? static_cast<float>(call.Int(2)) : 50.0f;
    if (facing == Facing::Up) {
        explosion->SpawnFlat(count, speed);
    } else {
        explosion->Spawn(count, speed);
    }
    act::AnimateExplosion(*explosion);
}

void ExplodeAtSender(PlanCall& call) {
    Explode(call, Facing::Flat);
}

// An idle explosion at the owner along its velocity; a dromer's or goalie's
// higher up, at its head.
void ExplodeOwner(PlanCall& call, bool alwaysHigher, float count, float speed) {
    EngineObject* owner = call.Owner();
    if (!owner) return;
    Vec3 at = plan::PositionOf(*owner);
    if (alwaysHigher || owner->GetId() < plan::kDromerIdCount) at.z += 3.0f;
    act::IdleExplosion(at, plan::VelocityOf(*owner), count, speed);
}

void ExplodeAtOwner(PlanCall& call) {
    ExplodeOwner(call, false, 5.0f, 10.0f);
}

void ExplodeHigher(PlanCall& call) {
    ExplodeOwner(call, true, 10.0f, 25.0f);
}

void ExplodeBehind(PlanCall& call) {
    Explode(call, Facing::Against);
}

void ExplodeAhead(PlanCall& call) {
    Explode(call, Facing::Along);
}

void ExplodeUp(PlanCall& call) {
    Explode(call, Facing::Up);
}

void RepeatKey(PlanCall& call) {
    auto* keyboard = dynamic_cast<KeyboardDeviceObj*>(call.ObjectAt(1));
    const std::optional<int32_t> slot = call.IntIn(2, 0, INT32_MAX);
    if (keyboard && slot) keyboard->RepeatKey(static_cast<unsigned>(*slot));
}

// The owner, an input device, controls the sender or the named object from now on.
void ControlObject(PlanCall& call) {
    auto* device = dynamic_cast<DeviceObject*>(call.Owner());
    if (!device) return;
    EngineObject* object = plan::ObjectById(call.Count() == 1 ? call.Sender() : call.Short(1));
    if (object) device->SetControlledObject(object);
}

// The colour words of the first materials an override touches, kept from its
// first use: one set for the objects of type 11, one for all others.
struct SavedColours {
    bool saved = false;
    int count = 0;
    int32_t words[20] = {};
};
SavedColours g_SavedColours[2];
constexpr int kOverrideType = 11;
constexpr int kFirstRamp = 1;

void SaveColours(SavedColours& slot, const MaterialList& list, bool otherObjects) {
    slot.saved = true;
    slot.count = std::min<int>(list.count, static_cast<int>(std::size(slot.words)));
    slot.count = std::min<int>(slot.count, static_cast<int>(list.materials.size()));
    for (int i = 0; i < slot.count; ++i) slot.words[i] = list.materials[static_cast<size_t>(i)].colourIndex;
    if (otherObjects) slot.words[1] = 120;
}

// Every saved material of the object (of a collision, bubble A's) turns to
// the first colour of the palette's first ramp, or back to its saved colour.
void ColourOverride(PlanCall& call) {
    EngineObject* object = call.IsMessageForm() || call.BubbleA() < 0 ? call.Owner() : act::OwnerA(call);
    MaterialList* list = object ? object->materials : nullptr;
    if (!list || !call.Has(1)) return;
    SavedColours& slot = g_SavedColours[object->GetTypeCode() == kOverrideType ? 1 : 0];
    if (!slot.saved) SaveColours(slot, *list, &slot == &g_SavedColours[0]);
    int first = 0, count = 0;
    ModelRampRange(kFirstRamp, &first, &count);
    const int n = std::min<int>(slot.count, static_cast<int>(list->materials.size()));
    for (int i = 0; i < n; ++i)
        list->materials[static_cast<size_t>(i)].colourIndex = call.Int(1) != 0 ? first : slot.words[i];
}

void NoEffect(PlanCall&) {}

// A palette effect for the owner, kept only when it starts.
void PaletteEffect(PlanCall& call) {
    EngineObject* owner = call.Owner();
    AgendaItemPool* pool = FindAgendaPool(CPaletteEffect::kKind);
    if (!owner || !pool) return;
    auto* effect = static_cast<CPaletteEffect*>(pool->Acquire());
    effect->Init(owner, nullptr);
    if (effect->Start(call.Int(1), call.Int(2), call.Int(3), call.Int(4))) {
        effect->Add();
    } else {
        effect->Release();
    }
}

constexpr PlanEntry kEntries[] = {
    {20, "TrackObject", &TrackObject},
    {21, "FirstIdToHuman", &FirstIdToHuman},
    {22, "SetViewOffset", &SetViewOffset},
    {23, "MoveViewOffset", &MoveViewOffset},
    {24, "LookAtNext", &LookAtNext},
    {25, "SetSecondId", &SetSecondId},
    {26, "LookAtNextOther", &LookAtNextOther},
    {27, "TrackLinePath", &TrackLinePath},
    {28, "MainCameraPath", &MainCameraPath},
    {35, "ResetPathPosition", &ResetPathPosition},
    {41, "ApplyCameraSmoothing", &ApplyCameraSmoothing},
    {45, "ViewOffsetToCamera", &ViewOffsetToCamera},
    {48, "SetViewMode", &SetViewMode},
    {49, "SetShotText", &SetShotText},
    {50, "LeadTrackedObject", &LeadTrackedObject},
    {57, "CameraAimHeight", &CameraAimHeight},
    {58, "CameraNormalLift", &CameraNormalLift},
    {59, "CameraLookHeight", &CameraLookHeight},
    {60, "CameraSmoothing", &CameraSmoothing},
    {61, "SetPlanSwitch", &SetPlanSwitch},
    {62, "CameraPullGain", &CameraPullGain},
    {63, "PaletteEffect", &PaletteEffect},
    {64, "RepeatKey", &RepeatKey},
    {82, "ColourOverride", &ColourOverride},
    {87, "ControlObject", &ControlObject},
    {94, "ExplodeAtSender", &ExplodeAtSender},
    {95, "ChargeShot", &ChargeShot},
    {100, "ExplodeBehind", &ExplodeBehind},
    {101, "ExplodeAhead", &ExplodeAhead},
    {102, "ExplodeUp", &ExplodeUp},
    {106, "Nop106", &NoEffect},
    {110, "ClearPreviousTracked", &ClearPreviousTracked},
    {124, "TellMainCamera", &TellMainCamera},
    {126, "HandControl", &HandControl},
    {127, "Explode", &ExplodeAtOwner},
    {128, "ExplodeHigher", &ExplodeHigher},
    {129, "SpeedCapFactor", &SpeedCapFactor},
    {139, "ShotRequest", &ShotRequest},
};
static_assert(IsValidPlanTable(kEntries, PlanKind::Action));

}  // namespace

std::span<const PlanEntry> CameraActions() {
    return kEntries;
}
