#pragma once
// The table of owning pointers to the game's long-lived objects. Each subsystem
// fills its own slots; the owners are type-erased so that this layer knows
// nothing of the classes above it.
#include <cassert>
#include <cstddef>
#include <cstdint>

// One owning pointer that remembers how to destroy what it holds.
class SingletonSlot {
public:
    SingletonSlot() = default;
    ~SingletonSlot() { Destroy(); }
    SingletonSlot(const SingletonSlot&) = delete;
    SingletonSlot& operator=(const SingletonSlot&) = delete;

    // Stores the object, then destroys the one held before. T is the type the
    // object is read back as; a base class destroys through its virtual destructor.
    template <class T>
    void Reset(T* object) {
        void* old = m_object;
        Deleter oldDeleter = m_deleter;
        m_object = object;
        m_deleter = object ? &DeleteAs<T> : nullptr;
        m_type = object ? TypeTag<T>() : nullptr;
        if (old) oldDeleter(old);
    }

    template <class T>
    T* Get() const {
        assert(!m_object || m_type == TypeTag<T>());
        return static_cast<T*>(m_object);
    }

    // Gives up ownership without destroying the object.
    template <class T>
    T* Release() {
        T* object = Get<T>();
        m_object = nullptr;
        m_deleter = nullptr;
        m_type = nullptr;
        return object;
    }

    // Destroys the object and leaves the slot empty.
    void Destroy() {
        void* old = m_object;
        Deleter oldDeleter = m_deleter;
        m_object = nullptr;
        m_deleter = nullptr;
        m_type = nullptr;
        if (old) oldDeleter(old);
    }

    bool Empty() const { return m_object == nullptr; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    using Deleter = void (*)(void*);
    template <class T>
    static void DeleteAs(void* p) {
        delete static_cast<T*>(p);
    }
    template <class T>
    static const void* TypeTag() {
        static const char tag = 0;
        return &tag;
    }

    void* m_object = nullptr;
    Deleter m_deleter = nullptr;
    const void* m_type = nullptr;
};

namespace GameSingletons {
enum Slot : int {
    AgendaPools = 0,  // 36 entries, by agenda-item kind 0 - 34; entry 35 stays empty
    ModelDatabase = 36,
    Palette = 37,
    Options = 38,
    AudioMgr = 39,
    InfoBar = 40,
    Sceneman = 41,
    InfoBarMessages = 42,
    CurrentScreen = 43,
    CollInteractorPool = 44,
    AnimationClips = 45,
    MsgInteractorPool = 46,
    BitmapCache = 47,
    BehaviorPools = 48,  // 27 entries, by behaviour id 0 - 24; 25 and 26 stay empty
    PlanService = 75,    // what the behaviours and interactors need of the plan layer
    Match = 76,
    SlotCount = 77,
};
constexpr int kAgendaPoolCount = 36;
constexpr int kBehaviorPoolCount = 27;

// The services a layer asks of the layers above it. The layer that calls a
// service declares its interface and an inert implementation; the shell puts
// the real ones in place (app/shell/Wiring.cpp). A port nobody installed
// holds the inert implementation.
enum Port : int {
    GameLoopPort,
    ModelRendererPort,
    AnimHostPort,
    BehaviorAnimationsPort,
    SaveGamePort,
    InputPort,
    PoolFactoryPort,
    ShadowSurfacePort,
    FrontEndPort,
    RenderShellPort,
    PresenterOverlayPort,
    SceneViewPort,
    MatchPort,
    ProcessPort,
    CameraRendererPort,
    FreeCameraInputPort,
    ClockPort,
    HudGaugesPort,
    PaletteFadesPort,
    MatchMessagesPort,
    PortCount,
};
}  // namespace GameSingletons

class GameSingletonTable {
public:
    SingletonSlot& operator[](int slot) {
        assert(slot >= 0 && slot < GameSingletons::SlotCount);
        return m_slots[slot];
    }
    SingletonSlot& AgendaPool(int kind) { return (*this)[GameSingletons::AgendaPools + kind]; }
    SingletonSlot& BehaviorPool(int id) { return (*this)[GameSingletons::BehaviorPools + id]; }

    template <class T>
    T* Get(int slot) {
        return (*this)[slot].Get<T>();
    }

    SingletonSlot& PortSlot(int port) {
        assert(port >= 0 && port < GameSingletons::PortCount);
        return m_ports[port];
    }

    // Frees the thirteen single slots in the order of a normal exit.
    void ReleaseSingleSlots();
    // Frees the behaviour pools and then the agenda pools, each last entry first.
    void ReleasePools();

private:
    // Declared first so that the services outlive every object that may call them.
    SingletonSlot m_ports[GameSingletons::PortCount];
    SingletonSlot m_slots[GameSingletons::SlotCount];
};

extern GameSingletonTable g_GameSingletons;

// The service installed in a port, read as its interface; the port takes the
// inert implementation when nothing was installed.
template <class Interface, class Inert>
Interface& GamePort(int port) {
    SingletonSlot& slot = g_GameSingletons.PortSlot(port);
    if (slot.Empty()) slot.Reset<Interface>(new Inert);
    return *slot.Get<Interface>();
}

// Puts a service in a port, destroying the one it replaces.
template <class Interface>
void InstallGamePort(int port, Interface* service) {
    g_GameSingletons.PortSlot(port).Reset<Interface>(service);
}

// The cameras' draw stack; released before every slot of the table at exit.
extern SingletonSlot g_DrawStack;

// The 640 x 480 32-bit frame that the front end and the splash draw into,
// rows top-down, 2560 bytes a row.
constexpr int kFrontEndWidth = 640;
constexpr int kFrontEndHeight = 480;
extern uint32_t FrontEndFrameBuffer[kFrontEndWidth * kFrontEndHeight];
