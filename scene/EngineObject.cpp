#include "scene/EngineObject.h"

#include <strings.h>

#include <cstring>

#include "app/core/AppContext.h"
#include "geometry/MathUtil.h"
#include "geometry/RandomStream.h"
#include "geometry/Vec3.h"
#include "plans/base/Interactor.h"
#include "plans/base/PlanRuntime.h"
#include "scene/BoundBubble.h"
#include "scene/ObjectDef.h"
#include "scene/PlayerObject.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {

bool ValidMessageId(int msgId) {
    return msgId >= 0 && msgId < kMessageIdCount;
}

}  // namespace

EngineObject::EngineObject(int objectId, ObjectDef* def) {
    ClearMessageHandlers();
    motion = std::make_unique<SurfaceMotion>();
    if (def) motion->Init(this, *def);
    InitModel(objectId, def);
    if (def) {
        name = def->name;
        if (def->collision) InitCollision(def->collision.get());
    }
    controlState = 1;
}

EngineObject::~EngineObject() {
    // Bubbles first: they unregister themselves from the collision-object table.
    bubbles.reset();
}

bool EngineObject::InitModel(int objectId, ObjectDef* def) {
    id = objectId;
    if (!def) return false;
    typeCode = def->typeCode;
    planNames = std::move(def->planNames);
    def->planNames.clear();
    planCount = static_cast<int16_t>(planNames.size());
    LoadPlans();
    if (strcasecmp(def->modelFile.c_str(), "null") == 0) {
        flags |= kFlagNoModel | kFlagOutOfPlay;
        return true;
    }
    // Models are bound through the model database, which this build does not
    // have yet: every named model is one that cannot be found.
    g_AppContext.ReportError("Could not find model: %s in model database.  Check model directory.",
                             def->modelFile.c_str());
    flags |= kFlagNoModel | kFlagOutOfPlay;
    return false;
}

bool EngineObject::ReInitModel(int objectId, ObjectDef* def) {
    id = objectId;
    baseTransform.Init(false);
    if (!def) return false;
    if (strcasecmp(def->modelFile.c_str(), "null") == 0) {
        flags |= kFlagNoModel | kFlagOutOfPlay;
        return true;
    }
    g_AppContext.ReportError("Could not find model: %s in model database.  Check model directory.",
                             def->modelFile.c_str());
}

void EngineObject::InitCollision(BubbleDef* record) {
    if (!record) return;
    if (record->kind == 1 || record->kind == 4 || record->kind == 5) {
        // Hull faces of ramp bubbles are made by the renderer's hull transform.
        bubbles = std::make_unique<BoundBubble>();
        CBoundBubble(*bubbles, this, *record);
        return;
    }
    g_AppContext.ReportError("InitCollision - BAD TYPE!");
}

AgendaItem* EngineObject::GetAgendaHead() {
    return motion ? motion->agendaHead : nullptr;
}

void EngineObject::SetAgendaHead(AgendaItem* head) {
    if (motion) motion->agendaHead = head;
}

void* EngineObject::GetInputSource() {
    return motion ? motion->inputSource : nullptr;
}

float* EngineObject::GetPosition() {
    return &motion->position.x;
}

void EngineObject::PostMessage(int msgId, int value, int senderId, int flag) {
    if (!ValidMessageId(msgId) || messageHandlerIndex[msgId] == 0) return;
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    if (!scene->PostSceneMessage(id, msgId, value, senderId, flag)) {
        g_AppContext.ReportError("Overflow of Sceneman MessagesToProcess array for model %s", name.c_str());
    }
}

void EngineObject::DeliverMessage(int msgId, int value, uint16_t aux, int senderId, int flag) {
    if (!ValidMessageId(msgId)) return;
    const int slot = messageHandlerIndex[msgId];
    if (slot == 0) return;
    if (flag || controlState != 3) {
        MsgInteractor* h = messageHandlers[slot];
        if (h && h->GetArmed() != -1) h->Deliver(value, aux, senderId);
    }
}

void EngineObject::PlayAnimation(const AnimAssembly* assembly, float blendFactor, int mode) {
    // The animation player joins the object with the animation library.
    (void)assembly;
    (void)blendFactor;
    (void)mode;
}

void EngineObject::SetTriggerNotify(int index, int targetId, int message, int value) {
    (void)index;
    (void)targetId;
    (void)message;
    (void)value;
}

void EngineObject::ClearMessageHandlers() {
    std::memset(messageHandlerIndex, 0, sizeof messageHandlerIndex);
    for (MsgInteractor*& h : messageHandlers) h = nullptr;
    messageHandlerCount = 1;
}

void EngineObject::AddMessageHandler(MsgInteractor* handler) {
    if (messageHandlerCount >= kMessageHandlerSlots) {
        g_AppContext.ReportError("Too many scene message handlers on one object!");
        return;
    }
    if (!handler) return;
    const int msgId = handler->GetMessageId();
    // An id outside the table could never be posted; it is not an index.
    if (!ValidMessageId(msgId)) return;
    messageHandlerIndex[msgId] = static_cast<uint8_t>(messageHandlerCount);
    messageHandlers[messageHandlerCount] = handler;
    handler->handlerSlot = messageHandlerCount;
    ++messageHandlerCount;
}

MsgInteractor* EngineObject::GetMessageHandler(int msgId) const {
    if (!ValidMessageId(msgId)) return nullptr;
    return messageHandlers[messageHandlerIndex[msgId]];
}

bool EngineObject::QueuePlanMessage(int code, int value) {
    if (commandRing.count >= 150) return false;
    Ring::Entry& e = commandRing.entries[(commandRing.head + commandRing.count) % 150];
    e.code = code;
    e.value = value;
    ++commandRing.count;
    return true;
}

bool EngineObject::TakePlanCommand(int32_t& code, int32_t& value) {
    if (commandRing.count <= 0) return false;
    const Ring::Entry& e = commandRing.entries[commandRing.head];
    code = e.code;
    value = e.value;
    commandRing.head = static_cast<int16_t>((commandRing.head + 1) % 150);
    --commandRing.count;
    return true;
}

std::array<float, 3> EngineObject::GetWorldPosition() {
    // Component 0's world transform; an object without components has only its own.
    const TransformObject* t = FindComponentTransform(0);
    const float* m = (t ? t : &worldTransform)->GetMatrix();
    return {m[3], m[7], m[11]};
}

void EngineObject::DrawShadow(const CollisionShape* surface) {
    // Shadows come from the model's shadow block; objects without one draw none.
    (void)surface;
}

void EngineObject::UpdateTransform(int16_t root) {
    (void)root;
    flags |= kFlagTransformUpdated;
    orientation.Compose(&worldTransform, &baseTransform);
    worldTransform.AddTranslation(&motion->position);
}

const TransformObject* EngineObject::FindComponentTransform(int16_t componentId) const {
    // No model components are bound yet.
    (void)componentId;
    return nullptr;
}

const TransformObject* EngineObject::ComponentWorldTransform(int index) const {
    (void)index;
    return nullptr;
}

TransformObject* EngineObject::PrepareRootComponent(const TransformObject** world) {
    if (world) *world = nullptr;
    return nullptr;
}

void EngineObject::GetBoundingCentre(float out[3]) {
    const float* m = orientation.GetMatrix();
    const Vec3& p = motion->position;
    out[0] = p.x + boundingRadius * m[2];
    out[1] = p.y + boundingRadius * m[6];
    out[2] = p.z + boundingRadius * m[10];
}

int EngineObject::GetRelativeSector(EngineObject* other) {
    Vec3 d;
    SubtractVectors(&other->motion->position, &motion->position, &d);
    NormalizeVector(&d);
    Vec3 h;
    NormalizedCopy(&motion->heading, &h);
    const float c = DotProduct(&h, &d);
    const int s = c < -0.707f ? 0 : c < 0.0f ? 1 : c >= 0.5f ? 3 : 2;
    return d.y * h.x - d.x * h.y > 0.0f ? s : 7 - s;
}

float EngineObject::DistanceIfAhead(EngineObject* other, float cosLimit) {
    Vec3 d;
    SubtractVectors(&other->motion->position, &motion->position, &d);
    Vec3 u;
    NormalizedCopy(&d, &u);
    return cosLimit < DotProduct(&u, &motion->heading) ? VectorLength(&d) : 0.0f;
}

void EngineObject::SetVelocity(const Vec3& v) {
    SurfaceMotion& m = *motion;
    m.velocity = v;
    SubtractVectors(&m.position, &v, &m.previousPosition);
    m.speed = VectorLength(&v);
    if (m.speed != 0.0f) NormalizedCopy(&v, &m.heading);
}

void EngineObject::AnnounceContact(EngineObject* other) {
    if (((RandomDrawHash() >> 1) % 5) != 0) return;  // one contact in five goes on
    auto* me = dynamic_cast<PlayerObject*>(this);
    auto* them = dynamic_cast<PlayerObject*>(other);
    Sceneman* scene = TheSceneman();
    if (!me || !them || !scene) return;
    auto gender = [](const PlayerObject* p) { return GetRating(p->ratings, 16); };
    auto sideNumber = [scene](const EngineObject* o) {
        return (o->GetId() & 1) ? scene->loadedAwayTeam : scene->loadedHomeTeam;
    };
    EngineObject* soundMan = scene->GetObject(24);
    if ((id & 1) == (other->GetId() & 1)) {
        if (TruncateToInt(gender(me)) & TruncateToInt(gender(them))) return;
        const PlayerObject* picked = (RandomDrawHash() & 2) ? me : them;
        if (gender(picked) >= 1.0f) return;
        if (soundMan) soundMan->PostMessageSimple(117, sideNumber(this));
        return;
    }
    const PlayerObject* picked = (RandomDrawHash() & 2) ? me : them;
    int value = sideNumber(picked);
    if (gender(picked) >= 1.0f) value += scene->GetCatalog() ? scene->GetCatalog()->Count() : 0;
    if (soundMan) soundMan->PostMessageSimple(118, value);
}
