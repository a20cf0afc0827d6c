#pragma once
// Pools made as at start-up, owners that record what they are asked to do, and
// helpers to build and read an owner's agenda list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviours/AgendaPools.h"
#include "behaviours/BehaviorPools.h"
#include "behaviours/base/AgendaItem.h"
#include "scene/PlayerObject.h"

namespace behaviourtest {

struct Played {
    const AnimAssembly* assembly;
    float speed;
    int mode;
};
struct Notify {
    int slot, object, message, value;
};
struct Posted {
    int message, value, sender;
};

// A dromer whose messages and animation requests are recorded.
class RecordingOwner : public PlayerObject {
public:
    explicit RecordingOwner(int id) : PlayerObject(id, nullptr) {}
    void PostMessage(int msgId, int value, int senderId, int) override {
        posted.push_back({msgId, value, senderId});
    }
    void PlayAnimation(const AnimAssembly* assembly, float speed, int mode) override {
        played.push_back({assembly, speed, mode});
    }
    void SetTriggerNotify(int slot, int object, int message, int value) override {
        notified.push_back({slot, object, message, value});
    }
    void SetControlState(int state) { controlState = state; }
    void SetHealth(float health) { ratings.values[16] = health; }

    std::vector<Posted> posted;
    std::vector<Played> played;
    std::vector<Notify> notified;
};

// Every behaviour and agenda-item pool, made and preallocated as at start-up.
inline void MakeAllPools() {
    CreateBehaviorPools();
    CreateAgendaPools();
    PreallocateBehaviorPools();
    PreallocateAgendaPools();
}
inline void DestroyAllPools() {
    DestroyBehaviorPools();
    DestroyAgendaPools();
}

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { MakeAllPools(); }
    void TearDown() override {
        owner.SetAgendaHead(nullptr);
        DestroyAllPools();
    }

    // A fresh item of the kind, set up for the owner.
    AgendaItem* Item(int kind, bool owned = false) {
        AgendaItem* item = FindAgendaPool(kind)->Acquire();
        item->Init(&owner, nullptr);
        if (owned) item->ownedByBehavior = 1;
        return item;
    }
    // Links items as the owner's list, in the order given.
    void SetList(const std::vector<AgendaItem*>& items) {
        AgendaItem* head = nullptr;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            (*it)->next = head;
            head = *it;
        }
        owner.SetAgendaHead(head);
    }
    // The list, cut off after 64 items so that a cycle shows as a long list.
    std::vector<AgendaItem*> List() {
        std::vector<AgendaItem*> items;
        for (AgendaItem* i = owner.GetAgendaHead(); i && items.size() < 64; i = i->next) items.push_back(i);
        return items;
    }
    std::vector<int> ListKinds() {
        std::vector<int> kinds;
        for (AgendaItem* i : List()) kinds.push_back(i->kind);
        return kinds;
    }

    RecordingOwner owner{2};
};

}  // namespace behaviourtest
