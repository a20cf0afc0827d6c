#pragma once
// Pools own every agenda item and behaviour: nodes are preallocated once and
// go back to the free list instead of being freed; a pool never runs dry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// The root the singleton table holds and destroys every pool through.
class PooledOwnerRoot {
public:
    virtual ~PooledOwnerRoot() = default;
    // Fills the pool; called once at start-up.
    virtual void Preallocate() = 0;
    // Makes every free object new again, so that a new match lends nothing
    // that the last one left; objects on loan stay as they are.
    virtual void RenewFree() = 0;
};

// A pool that lends objects of one base type.
template <class Base>
class PooledOwner : public PooledOwnerRoot {
public:
    // Takes an object back (null: nothing to take); always succeeds.
    virtual bool Release(Base* object) = 0;
    // Lends a free object; never null once the pool is preallocated.
    virtual Base* Acquire() = 0;
    // Every object the pool owns, lent or free.
    virtual std::size_t Size() const = 0;
};

// The free list is threaded through the objects' own link (Link), the same
// field that chains them once they are lent. Count is the pool's build-time
// size, read as a signed 16-bit number whatever the width of its global.
// An object whose class can remember its pool (RememberPool) is told which
// pool made it whenever the pool makes it, new or renewed, and gives itself
// back there: its own fields, which plans fill, never choose the pool.
template <class Base, Base* Base::*Link, class T, const auto& Count>
class NodePool final : public PooledOwner<Base> {
public:
    void Preallocate() override {
        const int16_t count = static_cast<int16_t>(Count);
        Base* previous = Create();
        m_free = previous;
        for (int i = 0; i < count; ++i) {
            Base* object = Create();
            previous->*Link = object;
            previous = object;
        }
    }

    void RenewFree() override {
        for (Base* h = m_free; h; h = h->*Link) {
            Base* link = h->*Link;
            T* object = static_cast<T*>(h);
            object->~T();
            T* renewed = ::new (static_cast<void*>(object)) T();
            Stamp(renewed);
            h = renewed;
            h->*Link = link;
        }
    }

    bool Release(Base* object) override {
        if (!object) return true;
        object->*Link = m_free;
        m_free = object;
        return true;
    }

    Base* Acquire() override {
        Base* h = m_free;
        m_free = h->*Link;
        h->*Link = nullptr;
        if (!m_free) m_free = Create();
        return h;
    }

    // Destroys an object that is out on loan and forgets it; a pool without
    // the object is left as it is.
    void Discard(Base* object) {
        auto it = std::find_if(m_objects.begin(), m_objects.end(),
                               [object](const std::unique_ptr<T>& p) { return p.get() == object; });
        if (it != m_objects.end()) m_objects.erase(it);
    }

    std::size_t Size() const override { return m_objects.size(); }
    Base* FreeHead() const { return m_free; }
    // Every object the pool made, in creation order.
    Base* At(std::size_t i) const { return m_objects[i].get(); }

private:
    Base* Create() {
        m_objects.push_back(std::make_unique<T>());
        Stamp(m_objects.back().get());
        return m_objects.back().get();
    }

    void Stamp(T* object) {
        PooledOwner<Base>* self = this;
        if constexpr (requires { object->RememberPool(self); }) object->RememberPool(self);
    }

    std::vector<std::unique_ptr<T>> m_objects;
    Base* m_free = nullptr;
};
