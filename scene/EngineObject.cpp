/*
 * Gives scene objects their common body: a model with materials and a tree of components, motion,
 * collision bubbles and a table of message handlers. InitModel or ReInitModel binds the model;
 * UpdateTransform then builds the world transform and passes it down the components, whose results
 * the bubbles, the shadow and the drawing read. Pointers into the component array are kept
 * elsewhere, so ReInitModel keeps that array when the component count stays the same. Messages go
 * through the scene's queue or straight to a handler, and ids without a handler are dropped either
 * way.
 */
#include "scene/EngineObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/core/AppContext.h"
#include "app/core/GameSingletons.h"
#include "base/CaseBlind.h"
#include "geometry/MathUtil.h"
#include "geometry/RandomStream.h"
#include "geometry/Vec3.h"
#include "geometry/models/ModelDatabase.h"
#include "plans/base/Interactor.h"
#include "plans/base/PlanRuntime.h"
#include "scene/BoundBubble.h"
#include "scene/CameraObject.h"
#include "scene/ObjectDef.h"
#include "scene/PlayerObject.h"
#include "scene/RenderInterpolator.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"

namespace {

bool ValidMessageId(int msgId) {
    return msgId >= 0 && msgId < kMessageIdCount;
}

}  // namespace

// The order matters. Handlers are cleared before the plans load, motion must exist before
// InitModel measures the bounding sphere, and collision comes last because bubbles follow
// component transforms.
EngineObject::EngineObject(int objectId, ObjectDef* def) {
    ClearMessageHandlers();
    animPlayer.Bind(this);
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
    TheModelRenderer().RemoveTexturedVariant(this);
    // At exit the database goes first and takes every model with it.
    ModelDatabase* db = TheModelDatabase();
    if (!(flags & kFlagNoModel) && model && db && !db->ReleaseModel(model, materials)) {
        g_AppContext.ReportError("Error deactivating model %s. Check model directory.",
                                 modelHeader ? modelHeader->name.c_str() : "");
    }
    // Bubbles first: they unregister themselves from the collision-object table.
    bubbles.reset();
}

// Returns false without a definition or a bound model. A model file named null counts as success:
// the object then has no model and is marked out of play.
bool EngineObject::InitModel(int objectId, ObjectDef* def) {
    id = objectId;
    if (!def) return false;
    typeCode = def->typeCode;
    // Moved out, so the definition has no plan names left for a later object.
    planNames = std::move(def->planNames);
    def->planNames.clear();
    planCount = static_cast<int16_t>(planNames.size());
    LoadPlans();
    if (EqualsNoCase(def->modelFile.c_str(), "null")) {
        flags |= kFlagNoModel | kFlagOutOfPlay;
        return true;
    }
    if (!BindModel(def)) return false;
    MoveAwayColours(def);
    modelHeader = model->header.get();
    ApplyFixedRotation();
    componentCount = modelHeader->componentCount;
    components = componentCount > 0 ? std::make_unique<ModComp[]>(componentCount) : nullptr;
    if (!BindComponents(false)) {
        g_AppContext.ReportError("InitModel: Could not find component for Model %s!", def->modelFile.c_str());
    }
    SetUpShadow();
    CountPolygons();
    visible = 1;
    flags = 0;
    ComputeBoundingSphere();
    TheModelRenderer().LoadTexturedVariant(this, def->modelFile.c_str(), def->materialName.c_str());
    return true;
}

// Swaps the model on a living object while motion, plans, handlers and bubbles stay. The old model
// is given back first, then the new one is bound and the shadow, polygon count and sphere are made
// again.
bool EngineObject::ReInitModel(int objectId, ObjectDef* def) {
    id = objectId;
    baseTransform.Init(false);
    if (!def) return false;
    if (!(flags & kFlagNoModel)) {
        ForgetFreedTransforms(components.get(), componentCount);
        ModelDatabase* db = TheModelDatabase();
        if (!db || !db->ReleaseModel(model, materials)) {
            g_AppContext.ReportError("Error deactivating model %s. Check model directory.",
                                     modelHeader ? modelHeader->name.c_str() : "");
        }
        // Cleared so that a failed bind below leaves nothing for the destructor to release twice.
        model = nullptr;
        materials = nullptr;
    }
    if (EqualsNoCase(def->modelFile.c_str(), "null")) {
        flags |= kFlagNoModel | kFlagOutOfPlay;
        return true;
    }
    flags &= ~kFlagNoModel;
    lod = 0;
    lodSwitchDistance2 = 0.0f;
    if (!BindModel(def)) return false;
    name = def->name;
    MoveAwayColours(def);
    modelHeader = model->header.get();
    ApplyFixedRotation();
    typeCode = def->typeCode;
    // With an equal count the array stays in place, so pointers to its transforms remain good;
    // otherwise the components are allocated and initialised afresh.
    const bool sameCount = componentCount == modelHeader->componentCount && components;
    if (!sameCount) {
        worldTransform.Init(false);
        orientation.Init(false);
        componentCount = modelHeader->componentCount;
        components = componentCount > 0 ? std::make_unique<ModComp[]>(componentCount) : nullptr;
    }
    if (!BindComponents(sameCount)) {
        g_AppContext.ReportError("ReInitModel: Could not find component for Model %s!",
                                 def->modelFile.c_str());
    }
    SetUpShadow();
    CountPolygons();
    ComputeBoundingSphere();
    TheModelRenderer().LoadTexturedVariant(this, def->modelFile.c_str(), def->materialName.c_str());
    return true;
}

bool EngineObject::BindModel(ObjectDef* def) {
    ModelDatabase* db = TheModelDatabase();
    const char* modelName = def->modelFile.c_str();
    model = db ? db->LoadModel(modelName) : nullptr;
    if (!model) {
        g_AppContext.ReportError("Could not find model: %s in model database.  Check model directory.",
                                 modelName);
    }
    ++model->refCount;
    materials = db->GetMaterialList(model, def->materialName.c_str());
    if (!materials) {
        if (def->materialName.empty()) {
            g_AppContext.ReportError("Could not get material list for model: %s!", modelName);
        }
        g_AppContext.ReportError("Could not get material list %s for model: %s!", def->materialName.c_str(),
                                 modelName);
    }
    return true;
}

// Moves the materials of colour group 2 up by the group's length for away objects. Away means the
// definition says so or the id is odd.
void EngineObject::MoveAwayColours(ObjectDef* def) {
    const bool alternate = def->awaySide != 0 || (id & 1) != 0;
    if (def->ownPalette) {
        TheModelRenderer().LoadPaletteEntries(def->modelFile.c_str(), alternate);
    }
    // Only the list's first user rewrites it; later users see the colours as it left them.
    if (materials->refCount >= 2) return;
    int start = 0, length = 0;
    ModelColourGroup(2, &start, &length);
    for (int i = 0; i < materials->count; ++i) {
        Material& m = materials->materials[i];
        if (!ModelIsRampBase(m.colourIndex)) {
            g_AppContext.ReportMessage(
                "ERROR! Material index %d does not reference a valid starting ramp value!\n\nModel "
                "File\t\t%s\nMaterial File\t\t%s\n",
                int(m.colourIndex), def->modelFile.c_str(), def->materialName.c_str());
        }
        // The group comes from the renderer's palette: the sums are made wide.
        int64_t colour = m.colourIndex;
        const int64_t low = colour & 0xFF;
        // With a group starting at 64 and 16 long, colour 70 becomes 86 while 80 is left alone.
        // Only the low byte is kept, so a sum past 255 wraps.
        if (alternate && low >= start && low <= int64_t(start) + length - 1) colour += length;
        m.colourIndex = static_cast<int32_t>(colour & 0xFF);
    }
}

// Angles are in radians, and the order cannot be changed, since rotations about different axes do
// not commute.
void EngineObject::ApplyFixedRotation() {
    const Vec3& a = modelHeader->angles;  // about Z, X, then Y
    if (a.x != 0.0f) {
        baseTransform.cosZ = std::cos(a.x);
        baseTransform.sinZ = std::sin(a.x);
        baseTransform.RotateZ();
    }
    if (a.y != 0.0f) {
        baseTransform.cosX = std::cos(a.y);
        baseTransform.sinX = std::sin(a.y);
        baseTransform.RotateX();
    }
    if (a.z != 0.0f) {
        baseTransform.cosY = std::cos(a.z);
        baseTransform.sinY = std::sin(a.z);
        baseTransform.RotateY();
    }
}

// Binds the components first and links children second, because a parent may name a child that
// stands later in the array. Stops at the first component that fails, leaving the links unmade.
bool EngineObject::BindComponents(bool reinit) {
    playStepsKnown = false;
    ModelDatabase* db = TheModelDatabase();
    for (int i = 0; i < componentCount; ++i) {
        ModComp& c = components[i];
        const bool ok = reinit ? c.Reinit(db, model, i) : c.Init(db, model, this, i);
        if (!ok) return false;
        if (!(c.GetFlags() & kModCompNoGeometry)) FitTextureCoords(i, model, materials);
    }
    if (componentCount < 2) return true;
    for (int i = 0; i < componentCount; ++i) {
        ModComp& c = components[i];
        const int links = c.desc ? c.desc->LinkCount() : 0;
        if (links == 0) {
            c.SetChildren(nullptr, 0);
            continue;
        }
        auto children = std::make_unique<ModComp*[]>(links);
        for (int k = 0; k < links; ++k) {
            // The first component of the id, by the model's index of ids.
            const int j = ComponentIndexOfId(*modelHeader, c.desc->linkIds[k]);
            // The id must lead to a bound component; otherwise the failure is reported and the
            // child slot holds null.
            ModComp* match = j >= 0 && j < componentCount && components[j].desc ? &components[j] : nullptr;
            if (!match)
                g_AppContext.ReportError("No match for linkID in while setting up model component links!");
            children[k] = match;
        }
        c.SetChildren(std::move(children), links);
    }
    return true;
}

// Stores one transform pointer per listed component id, in order, because DrawShadow pairs entry k
// with vertex k. The pointers lead into the component array, so this must run again whenever that
// array is replaced.
void EngineObject::SetUpShadow() {
    shadowVertexTransforms.clear();
    shadowBlock = modelHeader ? modelHeader->shadow.get() : nullptr;
    shadowVertexCount = 0;
    shadowPolygonCount = 0;
    if (!shadowBlock) return;
    shadowVertexCount = static_cast<int16_t>(shadowBlock->vertices.size());
    shadowPolygonCount = static_cast<int16_t>(shadowBlock->polygons.size());
    for (int16_t componentId : shadowBlock->componentIds) {
        const TransformObject* t = FindComponentTransform(componentId);
        if (!t) {
            g_AppContext.ReportError("DB ERROR: Missing shadow vertex component - Model %s Comp %d!",
                                     modelHeader->name.c_str(), int(componentId));
        }
        shadowVertexTransforms.push_back(t);
    }
}

void EngineObject::CountPolygons() {
    int total = 0;
    for (int i = 0; i < componentCount; ++i) {
        const ModComp& c = components[i];
        if (c.record && !(c.GetFlags() & kModCompNoGeometry))
            total += static_cast<int>(c.record->polygons.size());
    }
    polygonCount = static_cast<int16_t>(total);
}

// Puts the object at the origin, updates the tree, averages the transformed vertices for the
// centre and takes 1.2 times the largest distance from it as radius: a farthest vertex 10 away
// gives 12. A model without vertices gets radius 0.
void EngineObject::ComputeBoundingSphere() {
    const Vec3 kept = motion->position;
    motion->position = {};
    visible = 1;
    // In batch mode UpdateTransform may skip components, but the sphere needs every vertex in
    // place.
    composeEveryComponent = true;
    UpdateTransformAtLod();
    composeEveryComponent = false;
    motion->position = kept;
    Vec3 sum;
    int count = 0;
    for (int i = 0; i < componentCount; ++i) {
        const ModComp& c = components[i];
        if (!c.record || (c.GetFlags() & kModCompNoGeometry)) continue;
        for (const Vec3& v : c.record->vertices) {
            Vec3 p;
            c.world.TransformPoint(&v, &p);
            sum.x += p.x;
            sum.y += p.y;
            sum.z += p.z;
            ++count;
        }
    }
    boundingCentroid[0] = boundingCentroid[1] = boundingCentroid[2] = 0.0f;
    boundingRadius = 0.0f;
    if (count == 0) return;
    const Vec3 centre{sum.x / count, sum.y / count, sum.z / count};
    float largest = 0.0f;
    for (int i = 0; i < componentCount; ++i) {
        const ModComp& c = components[i];
        if (!c.record || (c.GetFlags() & kModCompNoGeometry)) continue;
        for (const Vec3& v : c.record->vertices) {
            Vec3 p, d;
            c.world.TransformPoint(&v, &p);
            SubtractVectors(&p, &centre, &d);
            largest = std::max(largest, VectorLength(&d));
        }
    }
    boundingCentroid[0] = centre.x;
    boundingCentroid[1] = centre.y;
    boundingCentroid[2] = centre.z;
    boundingRadius = 1.2f * largest;
}

void EngineObject::PushForDrawing(CameraObject* camera) {
    if (!camera) return;
    if (model && model->levels > 1) {
        const Vec3& c = camera->GetMotion()->position;
        const Vec3& p = motion->position;
        const float dx = c.x - p.x, dy = c.y - p.y, dz = c.z - p.z;
        const float d = dx * dx + dy * dy + dz * dz;
        int next = lod;
        // Going up a level needs the camera to be farther than at the last switch as well as past
        // the level's limit. After a switch at a squared distance of 500, going back needs one
        // below both 500 and switchBackSq, so the model does not flicker at the border.
        if (d > lodSwitchDistance2 && lod + 1 < model->levels && d > model->switchOutSq[lod + 1]) {
            next = lod + 1;
        } else if (d < lodSwitchDistance2 && lod > 0 && d < model->switchBackSq[lod]) {
            next = lod - 1;
        }
        if (next != lod) {
            lod = static_cast<int16_t>(next);
            lodSwitchDistance2 = d;
        }
    }
    for (int i = 0; i < componentCount; ++i) {
        ModComp& c = components[i];
        if (c.GetFlags() & (kModCompNoGeometry | kModCompHidden)) continue;
        pushModComp(&c, &camera->viewProjection);
    }
}

void EngineObject::InitCollision(BubbleDef* record) {
    if (!record) return;
    // The bubbles decide which components the play reads, so the shortened update list must be
    // planned again.
    playStepsKnown = false;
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
    return inputSource;
}

float* EngineObject::GetPosition() {
    return &motion->position.x;
}

// An id without a handler is dropped here, before it takes room in the scene's queue. A false
// return from the scene means that queue is full.
void EngineObject::PostMessage(int msgId, int value, int senderId, int flag) {
    if (!ValidMessageId(msgId) || messageHandlerIndex[msgId] == 0) return;
    Sceneman* scene = TheSceneman();
    if (!scene) return;
    if (!scene->PostSceneMessage(id, msgId, value, senderId, flag)) {
        g_AppContext.ReportError("Overflow of Sceneman MessagesToProcess array for model %s", name.c_str());
    }
}

// Calls the handler at once. In control state 3 only messages with a nonzero flag get through, and
// a handler whose armed value is -1 is skipped.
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
    animPlayer.PlayAt(assembly, blendFactor, mode);
}

void EngineObject::SetTriggerNotify(int index, int targetId, int message, int value) {
    animPlayer.SetTriggerNotify(index, targetId, message, value);
}

void EngineObject::ClearMessageHandlers() {
    std::memset(messageHandlerIndex, 0, sizeof messageHandlerIndex);
    for (MsgInteractor*& h : messageHandlers) h = nullptr;
    // Slot 0 stays empty: index 0 means no handler, which lets GetMessageHandler return null for
    // an unregistered id without a test.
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
    // A second handler for the same id takes over the lookup, while the first keeps its slot but
    // is no longer found by id.
    messageHandlerIndex[msgId] = static_cast<uint8_t>(messageHandlerCount);
    messageHandlers[messageHandlerCount] = handler;
    handler->handlerSlot = messageHandlerCount;
    ++messageHandlerCount;
}

MsgInteractor* EngineObject::GetMessageHandler(int msgId) const {
    if (!ValidMessageId(msgId)) return nullptr;
    return messageHandlers[messageHandlerIndex[msgId]];
}

// A ring of 150 entries, oldest first. With head 148 and three entries waiting, the next goes to
// (148 + 3) % 150 = 1. When full, the new command is refused and the waiting ones stay.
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
    const TransformObject* t = componentCount > 0 ? &components[0].world : &worldTransform;
    const float* m = t->GetMatrix();
    // The matrix is stored by rows, so the last entry of each of the three rows is the
    // translation.
    return {m[3], m[7], m[11]};
}

ShadowSurface& TheShadowSurface() {
    return GamePort<ShadowSurface, InertShadowSurface>(GameSingletons::ShadowSurfacePort);
}

// Moves each shadow vertex by its component's transform and drops it to the surface height. With
// hardware drawing the flattened polygons are queued, unless shadow maps are on; otherwise they
// are taken into view space and drawn here.
void EngineObject::DrawShadow(const CollisionShape* surface) {
    if (!shadowBlock) return;
    g_ModelLightDirection = {0.0f, 0.0f, 1.0f};
    const size_t n = shadowBlock->vertices.size();
    // The shared buffer holds two runs of n vertices: view-space ones first, flattened ones after
    // them. Too little room, or too few transforms, means no shadow.
    if (g_ShadowVertices.size() < 2 * n || shadowVertexTransforms.size() < n) return;
    TransformedVertex* projected = g_ShadowVertices.data() + n;
    for (size_t k = 0; k < n; ++k) {
        const TransformObject* t = shadowVertexTransforms[k];
        const Vec3& v = shadowBlock->vertices[k];
        Vec3 p;
        t->TransformPoint(&v, &p);
        const float* m = t->GetMatrix();
        const float w = t->projective ? m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] : 1.0f;
        // Laid flat onto the arena floor.
        p.z = TheShadowSurface().Height(surface, p.x, p.y, p.z);
        projected[k] = {p.x, p.y, p.z, w};
    }
    ModelRenderer& renderer = TheModelRenderer();
    if (ModelHardwareActive()) {
        if (!ModelGraphicsFlagOn(kFlagShadowMaps)) {
            renderer.QueueShadowPolygons(*shadowBlock, projected, materials, g_ModelViewTransform);
        }
        return;
    }
    if (componentCount < 1) return;
    TransformedVertex* viewed = g_ShadowVertices.data();
    const float* m = g_ModelViewTransform.GetMatrix();
    const bool projective = g_ModelViewTransform.projective;
    for (size_t k = 0; k < n; ++k) {
        const TransformedVertex& q = projected[k];
        viewed[k].x = m[0] * q.x + m[1] * q.y + m[2] * q.z + m[3];
        viewed[k].y = m[4] * q.x + m[5] * q.y + m[6] * q.z + m[7];
        viewed[k].z = m[8] * q.x + m[9] * q.y + m[10] * q.z + m[11];
        viewed[k].w = projective ? m[12] * q.x + m[13] * q.y + m[14] * q.z + m[15] : 1.0f;
    }
    for (const ModelPolygon& p : shadowBlock->polygons) {
        if (p.vertexCount < 3) continue;
        const uint8_t outcode = renderer.ComputeOutcode(*shadowBlock, p, viewed);
        if (outcode == 255) continue;
        // Bit 0 of the outcode accepts the polygon as facing at once. Otherwise the turn of its
        // first three points decides, after division by w: (0,0), (1,0), (0,1) gives -1 and faces,
        // the reverse order gives 1 and does not.
        bool facing = (outcode & 0x01) != 0;
        if (!facing) {
            const int16_t* idx = shadowBlock->VertexIndices(p);
            auto at = [&](int i) {
                const TransformedVertex& v = viewed[idx[i]];
                return Vec3{v.x / v.w, v.y / v.w, v.z / v.w};
            };
            const Vec3 a = at(0), b = at(1), c = at(2);
            facing = (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x) <= 0.0f;
        }
        const Material* material = materials ? materials->At(p.material) : nullptr;
        const Material* back = material && materials ? materials->At(material->backFace) : nullptr;
        renderer.DrawPolygon(&components[0], facing, *shadowBlock, p, material, back, viewed, outcode);
    }
}

// Composes orientation with the base rotation, adds the position and hands the result to the
// component tree from root. A root out of range still leaves the object's own world transform
// updated.
void EngineObject::UpdateTransform(int16_t root) {
    flags |= kFlagTransformUpdated;
    const Vec3& position = motion->position;
    // The position is compared byte by byte, so 0.0 and -0.0 count as different and only an exact
    // repeat reuses the old matrix.
    if (worldStamp.Holds(&orientation, &baseTransform, &worldTransform) &&
        std::memcmp(&worldStampPosition, &position, sizeof position) == 0) {
        // What the two steps below would make again, bit for bit.
        worldTransform.identity = false;
        worldTransform.changeCount += 2;
    } else {
        {
            const TransformObject::KeepVersionIfSame keep(worldTransform);
            orientation.Compose(&worldTransform, &baseTransform);
            worldTransform.AddTranslation(&position);
        }
        // Stamped after the inner scope has closed, when keep's destructor has run and
        // worldTransform is in its final state.
        worldStamp.Record(&orientation, &baseTransform, &worldTransform);
        worldStampPosition = position;
    }
    if (root < 0 || root >= componentCount) return;
    // A batch draws nothing: the components the play does not read can wait.
    if (IsBatchMode() && !composeEveryComponent && root == rootComponent && PlanPlaySteps()) {
        RunTreeSteps(components.get(), playSteps, &worldTransform);
        return;
    }
    components[root].UpdateTree(-1, &worldTransform, 0);
}

namespace {

// Components the play reads by their place in the model: the root, the head
// the camera looks over and the carrier holds the rok in (9), and the hand a
// dromer steers toward (15).
constexpr int kComponentsReadByPlace[] = {0, 9, 15};

// A bubble chain longer than this is damaged; its rest is not followed.
constexpr int kMaxBubbles = 4096;

}  // namespace

// Collects the components whose transforms are needed, the fixed places and those the bubbles
// follow, and asks PlanTreeSteps for the updates that reach them. The plan is marked known even
// when it fails; BindComponents and InitCollision clear the mark.
bool EngineObject::PlanPlayStepsNow() {
    playStepsKnown = true;
    playStepsUsable = false;
    playSteps.clear();
    const int n = componentCount;
    std::vector<uint8_t> read(static_cast<size_t>(std::max(n, 0)), 0);
    for (int i : kComponentsReadByPlace)
        if (i < n) read[i] = 1;
    auto mark = [&](const TransformObject* t) {
        for (int i = 0; i < n && t; ++i)
            if (t == &components[i].world) read[i] = 1;
    };
    // The collision bubbles follow their components' world transforms.
    std::vector<const BoundBubble*> pending;
    if (bubbles) pending.push_back(bubbles.get());
    for (int seen = 0; !pending.empty(); ++seen) {
        // The count also ends a walk whose links form a loop.
        if (seen == kMaxBubbles) return false;
        const BoundBubble* b = pending.back();
        pending.pop_back();
        mark(b->transform);
        if (b->attach) mark(b->attach->transform);
        for (int k = 0; b->children && k < b->childCount; ++k) pending.push_back(&b->children[k]);
    }
    playStepsUsable = PlanTreeSteps(components.get(), n, rootComponent, read, playSteps);
    return playStepsUsable;
}

const TransformObject* EngineObject::FindComponentTransform(int16_t componentId) const {
    if (!modelHeader) return nullptr;
    const int i = ComponentIndexOfId(*modelHeader, componentId);
    return i >= 0 && i < componentCount && components[i].desc ? &components[i].world : nullptr;
}

const TransformObject* EngineObject::ComponentWorldTransform(int index) const {
    return index >= 0 && index < componentCount ? &components[index].world : nullptr;
}

// Uses component 0, whatever rootComponent says. The pending pivot scale is applied first, so the
// caller does not get a local transform that still lacks it; without components both results are
// null.
TransformObject* EngineObject::PrepareRootComponent(const TransformObject** world) {
    if (world) *world = nullptr;
    if (componentCount <= 0) return nullptr;
    ModComp& root = components[0];
    root.ApplyPendingPivotScale();
    if (world) *world = &root.world;
    return &root.local;
}

// Goes one bounding radius from the position along the object's own z axis, the third column of
// the orientation. An upright object at height 0 with radius 12 gets a centre at height 12;
// boundingCentroid is not used.
void EngineObject::GetBoundingCentre(float out[3]) {
    const float* m = orientation.GetMatrix();
    const Vec3& p = motion->position;
    out[0] = p.x + boundingRadius * m[2];
    out[1] = p.y + boundingRadius * m[6];
    out[2] = p.z + boundingRadius * m[10];
}

// Sorts the direction to other by its cosine with the heading, then mirrors the sector by side.
// With heading (1,0,0), direction (0.8,0.6,0) has cosine 0.8 and gives 3, while (0.8,-0.6,0) gives
// 4. The side test is strict, so dead ahead is 4 and dead behind 7.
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

// Zero means not ahead. The heading is used as it stands, so cosLimit is a true cosine only while
// it has length 1; then 0.5 accepts directions within 60 degrees.
float EngineObject::DistanceIfAhead(EngineObject* other, float cosLimit) {
    Vec3 d;
    SubtractVectors(&other->motion->position, &motion->position, &d);
    Vec3 u;
    NormalizedCopy(&d, &u);
    return cosLimit < DotProduct(&u, &motion->heading) ? VectorLength(&d) : 0.0f;
}

// Velocity is a displacement per step: previousPosition is set back by v so that the two positions
// differ by exactly that step. A zero velocity keeps the old heading, since it has no direction.
void EngineObject::SetVelocity(const Vec3& v) {
    SurfaceMotion& m = *motion;
    m.velocity = v;
    SubtractVectors(&m.position, &v, &m.previousPosition);
    m.speed = VectorLength(&v);
    if (m.speed != 0.0f) NormalizedCopy(&v, &m.heading);
}

// Sends object 24 a message for some contacts between two players. Same side gives 117 with the
// side's team number; opposite sides give 118 with a value made from the team of a randomly picked
// player.
void EngineObject::AnnounceContact(EngineObject* other) {
    // Drawn before the type checks, so each contact uses a draw, whether or not players met.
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
        // Ratings of 1 and 1 share a bit and end here; 1 and 0 go on, and the message is sent only
        // if the picked player's rating is below 1.
        if (TruncateToInt(gender(me)) & TruncateToInt(gender(them))) return;
        const PlayerObject* picked = (RandomDrawHash() & 2) ? me : them;
        if (gender(picked) >= 1.0f) return;
        if (soundMan) soundMan->PostMessageSimple(117, sideNumber(this));
        return;
    }
    const PlayerObject* picked = (RandomDrawHash() & 2) ? me : them;
    int value = sideNumber(picked);
    // Ratings of 1 or more use a second range after the teams: with 20 in the catalog, team 3
    // becomes 23.
    if (gender(picked) >= 1.0f) value += scene->GetCatalog() ? scene->GetCatalog()->Count() : 0;
    if (soundMan) soundMan->PostMessageSimple(118, value);
}
