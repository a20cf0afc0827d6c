#pragma once
// The per-object tasks that run every tick. The scene only steps the head of
// an object's chain; each item runs its own step and then its successor's.
#include <cstdint>

class EngineObject;
class GameBehaviorObject;
namespace ortex::tools {
struct PlanNode;
}
using PlanInstruction = ortex::tools::PlanNode;

// The agenda-item kinds; a kind is also the singleton slot of its pool.
constexpr int kAgendaKindCount = 35;
constexpr int16_t kAgendaAvoidObjects = 8;

class AgendaItem {
public:
    // Items are destroyed only with their pool; the destructor frees nothing.
    virtual ~AgendaItem();

    // One tick of this item and, through it, of the rest of the chain.
    virtual void Process(int32_t arg) { (void)arg; }
    // The step of a remotely controlled owner; no object here is ever one.
    virtual void ProcessRemote(int32_t arg) { (void)arg; }
    // Set-up from an instruction with arguments; value is the message value of
    // the interactor run that executes it.
    virtual void InitFromInstruction(EngineObject* owner, GameBehaviorObject* behavior,
                                     const PlanInstruction* instruction, uint32_t value) {
        (void)owner;
        (void)behavior;
        (void)instruction;
        (void)value;
    }
    virtual void Init(EngineObject* owner, GameBehaviorObject* behavior) {
        (void)owner;
        (void)behavior;
    }
    // Sorted insert into the owner's list. False only when the item was
    // destroyed instead; the caller must not touch it then. The base's form is
    // the one every class uses; the classes above the scene forward to it.
    virtual bool Add() = 0;
    // Unlinks the item from its owner's list and releases it.
    virtual void Remove() = 0;
    // Whether installing a behaviour removes this item even when it belongs
    // to a behaviour.
    virtual bool EndsWithBehavior() const { return false; }
    // Whether the item may stand beside others of its kind.
    virtual bool AllowsSeveral() const { return false; }
    // Gives the item back. The base's own form only releases the rest of the
    // chain; every class gives itself back to its pool instead.
    virtual void Release() = 0;
    virtual void SetPoint(const float* point) { (void)point; }
    virtual float* GetPoint() { return nullptr; }
    virtual void SetTargetObject(int16_t id) { (void)id; }

    int16_t kind = -1;
    uint8_t released = 1;
    uint8_t ownedByBehavior = 0;
    EngineObject* owner = nullptr;
    AgendaItem* next = nullptr;

protected:
    // The common start of every Init.
    void InitCommon(int16_t itemKind, EngineObject* itemOwner) {
        kind = itemKind;
        released = 0;
        owner = itemOwner;
        next = nullptr;
    }
    // The release of every class: once only, back to the pool of its kind.
    void ReleaseToPool();
};
