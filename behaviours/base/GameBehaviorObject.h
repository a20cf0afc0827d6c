#pragma once
// The base of the behaviours that plans switch between. The scene reads the
// chain and interactor lists and calls Place; the behaviours above it fill
// in Init, Activate and the agenda operations.
#include <cstdint>

#include "behaviours/base/AgendaItem.h"

class AnimAssembly;
class CollInteractor;
class EngineObject;
class MsgInteractor;
struct SurfaceMotion;
template <class Base>
class PooledOwner;

constexpr int kBehaviorIdCount = 25;
constexpr int kBehaviorAgendaSize = 10;

// What Activate hands to the owner's animation: message, object and value
// for trigger slot 0.
struct BehaviorEvent {
    int32_t channel = 0;
    int32_t message = 142;
    int32_t object = 0;
    int32_t value = 0;
};

class GameBehaviorObject {
public:
    GameBehaviorObject() = default;
    GameBehaviorObject(const GameBehaviorObject&) = delete;
    GameBehaviorObject& operator=(const GameBehaviorObject&) = delete;
    // Releases nothing: behaviours die only with their pool.
    virtual ~GameBehaviorObject() = default;

    // Sets the behaviour up for one plan instance and walks the declaration's
    // body. Every class implements it and calls the base's.
    virtual void Init(EngineObject* owner, const PlanInstruction* declaration, int32_t value) = 0;
    // Releases the rest of the plan's list, then this behaviour's interactors
    // and items, and gives it back to its pool.
    virtual void Release();
    // Sets the owner's motion record up for this behaviour's kind of motion.
    virtual void Place() = 0;
    // Makes the behaviour current: posts message 76 to the owner, restarts the
    // re-arm countdown and starts the behaviour's animation. The placement
    // bases use the base's.
    virtual void Activate() = 0;
    // Arms or disarms every interactor whose state is not -1.
    virtual void SetInteractorsArmed(int32_t armed);

    // Merges this behaviour's items into the owner's list.
    void InstallAgenda();
    // The per-tick re-arm countdown.
    void Tick();
    void RemoveAgendaItemsOfKind(int32_t kind);
    void NumberCollInteractors(int16_t first);
    void PlayAnimation();
    // The steps every Activate shares: message 76 from the owner to itself,
    // the countdown reloaded and the Activate animation started.
    void StartActivation();
    // Hands the stored event to the owner's animation for trigger slot 0 when
    // it names an object and a message.
    void HandOverStoredEvent();

    // The behaviour's own item of a kind, or null: also before a class that
    // walks its declaration first has taken its items. Parameters that work
    // on one item class find it here rather than by array position.
    AgendaItem* FindOwnItem(int32_t kind) const;
    // Sets one drop flag; a kind from a declaration outside 0..34 changes
    // nothing and gives false.
    bool SetDropFlag(int32_t kind, uint8_t value);

    // Called by the pool that makes the object; the first pool stays. Release
    // gives the object back to it, whatever type a failed set-up left.
    void RememberPool(PooledOwner<GameBehaviorObject>* pool) {
        if (!m_pool) m_pool = pool;
    }

    int16_t type = 0;  // the Behavior_IDs number
    uint16_t ordinal = 0;
    AgendaItem* agenda[kBehaviorAgendaSize] = {};
    SurfaceMotion* motion = nullptr;
    EngineObject* owner = nullptr;
    const AnimAssembly* activateAnimation = nullptr;
    const AnimAssembly* playAnimation = nullptr;
    float activateSpeed = -1.0f;
    float playSpeed = -1.0f;
    int32_t activateMode = -1;
    int32_t playMode = -1;
    BehaviorEvent storedEvent;
    const char* name = nullptr;
    CollInteractor* collInteractors = nullptr;
    MsgInteractor* msgInteractors = nullptr;
    GameBehaviorObject* next = nullptr;
    int16_t countdown = -1;
    uint16_t reset = 10;
    uint8_t keep = 0;
    uint8_t dropFlags[kAgendaKindCount] = {};

private:
    // This behaviour's interactors and items, and the behaviour to its pool.
    void ReleaseOwn();

    PooledOwner<GameBehaviorObject>* m_pool = nullptr;
};
