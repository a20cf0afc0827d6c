#pragma once
// Puts a test's own service in a port for the life of the object, then gives
// the port back what it held before (nothing, or the service the test started
// from).
#include <memory>

#include "app/core/GameSingletons.h"

template <class Interface, class Service>
class PortOverride {
public:
    template <class... Args>
    explicit PortOverride(int port, Args&&... args) : m_port(port) {
        m_saved = g_GameSingletons.PortSlot(port).Release<Interface>();
        m_service = new Service(std::forward<Args>(args)...);
        InstallGamePort<Interface>(port, m_service);
    }
    ~PortOverride() { InstallGamePort<Interface>(m_port, m_saved); }
    PortOverride(const PortOverride&) = delete;
    PortOverride& operator=(const PortOverride&) = delete;

    Service* operator->() { return m_service; }
    Service& operator*() { return *m_service; }
    // The service the port held before, or null.
    Interface* Saved() { return m_saved; }

private:
    int m_port;
    Interface* m_saved = nullptr;
    Service* m_service = nullptr;
};
