#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/TransformObject.h"
#include "geometry/anim/AnimPlayer.h"
#include "geometry/models/ModComp.h"
#include "plans/base/PlanRuntime.h"
#include "plans/base/PlanSet.h"
#include "scene/ObjectBase.h"

class BoundBubble;
class CameraObject;
class CollisionShape;
class PlayerObject;
struct BubbleDef;
struct ObjectDef;

// Scene-message ids are 0..141; 142 is none. Object ids are 0..101; 102 is none.
constexpr int kMessageIdCount = 142;
constexpr int kNoMessage = 142;
constexpr int kObjectIdCount = 102;
constexpr int kNoObject = 102;
constexpr int kMessageHandlerSlots = 50;

// True while the autopilot or the side view plays object 0 on AI plans.
extern bool g_AutoPlayActive;

// Object flag bits.
constexpr uint32_t kFlagNeverCulled = 0x01;
constexpr uint32_t kFlagNoModel = 0x04;
constexpr uint32_t kFlagOutOfPlay = 0x10;
constexpr uint32_t kFlagTransformUpdated = 0x20;

// The height of the arena surface under a point, for laying shadows flat.
class ShadowSurface {
public:
    virtual ~ShadowSurface() = default;
    virtual float Height(const CollisionShape* surface, float x, float y, float ownHeight) = 0;
};

// No surface: shadows keep their own height.
class InertShadowSurface : public ShadowSurface {
public:
    float Height(const CollisionShape*, float, float, float ownHeight) override { return ownHeight; }
};

ShadowSurface& TheShadowSurface();

// The base of every scene object: identity, model binding, motion record,
// plans and the per-object table of scene-message handlers.
class EngineObject : public ObjectBase, public ModelOwner {
public:
    EngineObject(int id, ObjectDef* def);
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    ~EngineObject() override;

    uint16_t GetId() const override { return static_cast<uint16_t>(id); }
    SurfaceMotion* GetMotion() override { return motion.get(); }
    TransformObject* GetOrientation() override { return &orientation; }
    AgendaItem* GetAgendaHead() override;
    void SetAgendaHead(AgendaItem* head) override;
    void PostMessage(int msgId, int value, int senderId, int flag) override;
    void PostMessageFrom(int msgId, int value, int senderId) override {
        PostMessage(msgId, value, senderId, 0);
    }
    void PostMessageSimple(int msgId, int value) override { PostMessage(msgId, value, kNoObject, 0); }
    void DeliverMessage(int msgId, int value, uint16_t aux, int senderId, int flag) override;
    void PlayAnimation(const AnimAssembly* assembly, float blendFactor, int mode) override;
    void SetTriggerNotify(int index, int targetId, int message, int value) override;
    void ClearMessageHandlers() override;
    PlanRuntime* GetPlanRuntime() override { return currentPlan; }
    void AddMessageHandler(MsgInteractor* handler) override;
    void* GetInputSource() override;
    void* GetInputSourceAgain() override { return GetInputSource(); }
    void SelectPlan(uint16_t index) override;
    int32_t GetControlState() const override { return controlState; }
    bool QueuePlanMessage(int code, int value) override;
    uint16_t FindPlan(const char* planName) override;
    std::array<float, 3> GetWorldPosition() override;
    float* GetPosition() override;
    uint8_t IsVisible() const override { return visible; }
    void SetVisible(uint8_t v) override { visible = v; }
    void UpdateTransformAtLod() override { UpdateTransform(rootComponent); }

    virtual void NetworkTick() {}                                                                       // 26
    virtual void SetHolderId(int holder) { holderId = holder; }                                         // 27
    virtual void DrawShadow(const CollisionShape* surface);                                             // 28
    virtual uint16_t GetShadowVertexCount() const { return static_cast<uint16_t>(shadowVertexCount); }  // 29
    virtual uint16_t GetComponentCount() const { return static_cast<uint16_t>(componentCount); }        // 30
    virtual void UpdateTransform(int16_t root);                                                         // 31

    int ModelOwnerId() const override { return id; }

    bool InitModel(int objectId, ObjectDef* def);
    // Has the plan layer load the shipped and fixed words of every named plan.
    void LoadPlans();
    // Has the plan layer decode both variants of every plan into run times.
    void CompilePlans();
    // Starts the plan the object plays with and its first behaviour.
    void ChooseControlPlan();
    void SelectPlanAndBehavior(uint16_t planIndex, int behavior);
    void SwitchPlanByNames(const char* planName, const char* behaviorName);
    // Selects the current plan again from the variant the fixed-plans flag names.
    void RebindPlan();
    bool ReInitModel(int objectId, ObjectDef* def);
    // Chooses the level of detail for the camera's distance and pushes the
    // drawable components onto the draw stack.
    void PushForDrawing(CameraObject* camera);
    ModComp* GetComponent(int i) const { return i >= 0 && i < componentCount ? &components[i] : nullptr; }
    const ModelHeader* GetModelHeader() const { return modelHeader; }
    int16_t GetLod() const { return lod; }
    int16_t GetPolygonCount() const { return polygonCount; }
    float GetBoundingRadius() const { return boundingRadius; }
    const float* GetBoundingCentroid() const { return boundingCentroid; }
    void InitCollision(BubbleDef* record);
    void GetBoundingCentre(float out[3]);
    int GetRelativeSector(EngineObject* other);
    float DistanceIfAhead(EngineObject* other, float cosLimit);
    float DistanceIfAheadDefault(EngineObject* other) { return DistanceIfAhead(other, 0.5f); }
    void SetVelocity(const Vec3& v);
    // Two dromers collided: now and then the sound man hears of it.
    void AnnounceContact(EngineObject* other);
    // The response of this dromer to a body contact with other: a, b and c
    // are the contact's strengths, dirThis and dirOther its directions 0..7
    // (7 counts as 0; others make the call do nothing).
    void CollideWith(EngineObject& other, float a, float b, float c, int special, int forced, int dirThis,
                     int dirOther, float scale);
    // The opponent ahead of this dromer that it can check, with its distance;
    // sets g_CheckStrength and g_CheckDirection. Null when none qualifies.
    EngineObject* FindCheckTarget(float& distance);
    // The key-repeat messages of the keyboard-driven dromer for its held keys.
    void TranslateHeldKeys(uint32_t keyFlags);
    // Puts object six units beside the carrier, moving with it, and posts it message 22.
    static void DropBeside(EngineObject& carrier, EngineObject& object, bool rightSide);

    const std::string& GetName() const { return name; }
    int32_t GetTypeCode() const { return typeCode; }
    uint32_t GetFlags() const { return flags; }
    void SetFlags(uint32_t f) { flags = f; }
    int32_t GetPartnerId() const { return partnerId; }
    int32_t GetHolderId() const { return holderId; }
    // The player credited with what this object does (the rok's carrier, the
    // mine's holder); -1 for none.
    void SetCreditedPlayer(int16_t playerId) { creditedPlayer = playerId; }
    int16_t GetCreditedPlayer() const { return creditedPlayer; }
    BoundBubble* GetBubbles() const { return bubbles.get(); }
    TransformObject& GetWorldTransform() { return worldTransform; }
    // The object as the class it was made as (null for any other), known from its making: the same
    // answer as a dynamic_cast, without the type look-up in the tick.
    PlayerObject* AsPlayerObject() { return m_asPlayer; }
    const PlayerObject* AsPlayerObject() const { return m_asPlayer; }
    CameraObject* AsCameraObject() { return m_asCamera; }
    const std::vector<std::string>& GetPlanNames() const { return planNames; }
    // The world transform of the model component whose descriptor id is given;
    // null when the object has no such component.
    const TransformObject* FindComponentTransform(int16_t componentId) const;
    // Model-component access for the motion code; null when the object has no such component.
    // The world transform of component `index` (its place in the model's component array).
    const TransformObject* ComponentWorldTransform(int index) const;
    // The batch's walk is planned again before its next run: a component was
    // rescaled, and its scale has to be applied.
    void ForgetPlannedWalk() { playStepsKnown = false; }
    // The root component's local transform, with a pending pivot scale applied first; `world` gets
    // its world transform.
    TransformObject* PrepareRootComponent(const TransformObject** world);
    // Takes the oldest command of the device-command ring; false when empty.
    bool TakePlanCommand(int32_t& code, int32_t& value);
    // The handler registered for a message id, or null.
    MsgInteractor* GetMessageHandler(int msgId) const;
    AnimPlayer& GetAnimPlayer() { return animPlayer; }

    // Match time in ms of this object's last counted hurdle contact (0 none);
    // only the hurdle decision reads and writes it.
    int32_t contactStamp = 0;

protected:
    struct Ring {
        struct Entry {
            int32_t code = -1;
            int32_t value = -1;
        };
        Entry entries[150];
        int16_t count = 0;
        int16_t head = 0;
    };

    // The id and the type code share the first cache line with the object's
    // tables of virtual functions: the tick reads them of every object.
    int32_t id = 0;
    int32_t typeCode = 0;
    std::string name;
    const ModelHeader* modelHeader = nullptr;
    float lodSwitchDistance2 = 0.0f;
    const ShadowBlock* shadowBlock = nullptr;
    std::vector<const TransformObject*> shadowVertexTransforms;
    int16_t shadowVertexCount = 0;
    int16_t shadowPolygonCount = 0;
    float boundingRadius = 0.0f;
    float boundingCentroid[3] = {};
    int16_t rootComponent = 0;
    TransformObject baseTransform;
    TransformObject orientation;
    TransformObject worldTransform;
    // What worldTransform was last made of: with the position, its inputs.
    ComposeStamp worldStamp;
    Vec3 worldStampPosition;
    std::unique_ptr<BoundBubble> bubbles;
    // What brings the world transforms the play reads up to date, in the
    // order of the whole walk (the scales last): the components it reads and
    // those on the way down to them. Planned again after the model's links or the bubbles change.
    TreeSteps playSteps;
    bool playStepsKnown = false;
    bool playStepsUsable = false;
    // Set while the bounds are measured, which read every component.
    bool composeEveryComponent = false;
    // Set by the derived classes' constructors and cleared by their destructors.
    PlayerObject* m_asPlayer = nullptr;
    CameraObject* m_asCamera = nullptr;
    int32_t controlState = 2;
    uint8_t visible = 0;
    uint32_t flags = 0;
    std::unique_ptr<SurfaceMotion> motion;
    // The running plan, one of the plan set's run times.
    PlanRuntime* currentPlan = nullptr;
    // Network play only; never set here. Beside the plan, which the scene
    // reads of every object just before it asks for this.
    void* inputSource = nullptr;
    // Null where no plan layer is installed.
    std::unique_ptr<PlanSet> planSet;
    std::vector<std::string> planNames;
    int16_t planCount = 0;
    uint8_t messageHandlerIndex[kMessageIdCount] = {};
    MsgInteractor* messageHandlers[kMessageHandlerSlots] = {};
    int16_t messageHandlerCount = 1;
    int32_t partnerId = kNoObject;
    int32_t holderId = 0;
    int16_t creditedPlayer = -1;
    Ring commandRing;
    Ring remoteRing;
    int16_t polygonCount = 0;
    AnimPlayer animPlayer;

private:
    // Steps shared by InitModel and ReInitModel.
    bool BindModel(ObjectDef* def);
    void MoveAwayColours(ObjectDef* def);
    void ApplyFixedRotation();
    bool BindComponents(bool reinit);
    void SetUpShadow();
    void CountPolygons();
    void ComputeBoundingSphere();
    // False when the walk cannot be cut short: every component is composed.
    bool PlanPlaySteps() { return playStepsKnown ? playStepsUsable : PlanPlayStepsNow(); }
    bool PlanPlayStepsNow();
};
