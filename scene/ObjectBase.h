/*
 * Defines the common interface through which callers reach an object's identity, motion, agenda,
 * messages, plans, animation and visibility without knowing its concrete type. Apart from the
 * destructor the operations are pure virtual, so a derived class must supply them all before it
 * can be created. A plan is found by name first and then selected by the index that search
 * returns.
 */
#pragma once
#include <array>
#include <cstdint>

// Forward declarations are enough here because these types appear only as pointers.
class AgendaItem;
class AnimAssembly;
class MsgInteractor;
class PlanRuntime;
class TransformObject;
struct SurfaceMotion;

// The abstract root of every scene object: the virtual operations that every
// object answers, in their fixed slot order. It holds no state.
class ObjectBase {
public:
    // Virtual so that deleting through an ObjectBase pointer runs the derived destructor. An
    // operation inserted below shifts the slots of those after it, so all code using this class
    // must then be rebuilt.
    virtual ~ObjectBase() = default;                                                              // 0
    virtual uint16_t GetId() const = 0;                                                           // 1
    virtual SurfaceMotion* GetMotion() = 0;                                                       // 2
    virtual TransformObject* GetOrientation() = 0;                                                // 3
    virtual AgendaItem* GetAgendaHead() = 0;                                                      // 4
    virtual void SetAgendaHead(AgendaItem* head) = 0;                                             // 5
    // The next two forms leave out the flag, then the sender as well.
    virtual void PostMessage(int msgId, int value, int senderId, int flag) = 0;                   // 6
    virtual void PostMessageFrom(int msgId, int value, int senderId) = 0;                         // 7
    virtual void PostMessageSimple(int msgId, int value) = 0;                                     // 8
    virtual void DeliverMessage(int msgId, int value, uint16_t aux, int senderId, int flag) = 0;  // 9
    virtual void PlayAnimation(const AnimAssembly* assembly, float blendFactor, int mode) = 0;    // 10
    virtual void SetTriggerNotify(int index, int targetId, int message, int value) = 0;           // 11
    virtual void ClearMessageHandlers() = 0;                                                      // 12
    virtual PlanRuntime* GetPlanRuntime() = 0;                                                    // 13
    virtual void AddMessageHandler(MsgInteractor* handler) = 0;                                   // 14
    // Untyped, so the caller must know the real type before casting.
    virtual void* GetInputSource() = 0;                                                           // 15
    virtual void* GetInputSourceAgain() = 0;                                                      // 16
    virtual void SelectPlan(uint16_t index) = 0;                                                  // 17
    virtual int32_t GetControlState() const = 0;                                                  // 18
    virtual bool QueuePlanMessage(int code, int value) = 0;                                       // 19
    // EngineObject answers 0xFFFF when no plan has this name.
    virtual uint16_t FindPlan(const char* name) = 0;                                              // 20
    // Returned by value, so changing the array does not move the object.
    virtual std::array<float, 3> GetWorldPosition() = 0;                                          // 21
    virtual float* GetPosition() = 0;                                                             // 22
    virtual uint8_t IsVisible() const = 0;                                                        // 23
    virtual void SetVisible(uint8_t visible) = 0;                                                 // 24
    virtual void UpdateTransformAtLod() = 0;                                                      // 25
};
