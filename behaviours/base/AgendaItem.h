#pragma once
// The per-object tasks that run every tick. The scene only steps the head of
// an object's chain; each item runs its own step and then its successor's.

class EngineObject;

class AgendaItem {
public:
    virtual ~AgendaItem() = default;

    // One tick of this item and, through it, of the rest of the chain.
    virtual void Process(int arg) { (void)arg; }
    // The step of a remotely controlled owner; no object here is ever one.
    virtual void ProcessRemote(int arg) { (void)arg; }
    // Whether installing a behaviour removes this item even when it belongs
    // to a behaviour.
    virtual bool EndsWithBehavior() const { return false; }

    EngineObject* owner = nullptr;
    AgendaItem* next = nullptr;
};
