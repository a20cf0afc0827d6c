#pragma once
#include <cstdint>

class EngineObject;

// The reactions a plan arms: collision interactors fire on a bubble contact,
// message interactors on a scene message.
class Interactor {
public:
    virtual ~Interactor() = default;

    // 1 may fire, 0 disarmed, -1 never re-armed.
    int GetArmed() const { return armed; }
    void SetArmed(int state) { armed = state; }
    EngineObject* GetOwner() const { return owner; }
    // 0 always registered, 1 only for a locally controlled owner, 2 only for
    // a remotely controlled one.
    int GetMode() const { return mode; }
    void SetMode(int m) { mode = m; }
    // Gives the interactor back to its pool.
    virtual void Release() {}

    int armed = 0;
    int mode = 0;
    EngineObject* owner = nullptr;
    // The collision interactor's number within its plan.
    int16_t index = 0;
    // The handler slot that EngineObject::AddMessageHandler gave it.
    int16_t handlerSlot = 0;
};

class CollInteractor : public Interactor {
public:
    // mode 0 from the collision test (value 0, argument -1), mode 1 from a
    // device command.
    virtual void Trigger(int value, int argument, int mode) {
        (void)value;
        (void)argument;
        (void)mode;
        armed = 0;
    }

    int16_t firstColObj = -1;  // collision-object ids; negative is none
    int16_t secondColObj = -1;
    CollInteractor* next = nullptr;
};

class MsgInteractor : public Interactor {
public:
    int GetMessageId() const { return messageId; }

    // Records the sender, then triggers the handler; the trigger may change aux.
    void Deliver(int value, uint16_t& aux, int sender) {
        senderId = sender;
        Trigger(value, aux);
    }

    int messageId = 142;  // 0..141; 142 is none
    int senderId = 102;
    MsgInteractor* next = nullptr;

protected:
    virtual void Trigger(int value, uint16_t& aux) {
        (void)value;
        (void)aux;
    }
};
