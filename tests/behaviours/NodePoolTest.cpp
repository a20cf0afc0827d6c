/*
 * Checks the pools that lend out agenda items and behaviour objects and take them back through a
 * free list. The first tests build single CWatch pools of chosen counts and follow objects through
 * preallocation, lending, release and discard. The later ones use the pools in g_GameSingletons,
 * one for each agenda kind and behaviour id. An object comes out of a pool with whatever its last
 * user left in it, so Init has to follow Acquire before its type or owner can be relied on.
 */
#include <gtest/gtest.h>

#include "app/core/GameSingletons.h"
#include "behaviours/BehObj_Glide.h"
#include "behaviours/CWatch.h"
#include "behaviours/base/PlanError.h"
#include "tests/behaviours/BehaviorFixture.h"
#include "tests/support/InstructionTree.h"

namespace {

using behaviourtest::PoolTest;

const int32_t kZero = 0;
const int32_t kNegative = -3;
const int32_t kWrapsToOne = 65537;  // read as 16 bits: 1
const int16_t kTen = 10;

// Count is taken by reference to a constant, so int32_t and int16_t counts both fit and each
// constant gives a pool type of its own.
template <const auto& Count>
using WatchPool = NodePool<AgendaItem, &AgendaItem::next, CWatch, Count>;

// The count is cut to sixteen bits, a negative one counts as 0, and one more object is added:
// 65537 becomes 1 and gives 2 objects, -3 gives 1, 10 gives 11.
TEST(NodePool, PreallocatesOneMoreThanItsSixteenBitCount) {
    WatchPool<kZero> zero;
    WatchPool<kNegative> negative;
    WatchPool<kWrapsToOne> wraps;
    WatchPool<kTen> ten;
    const struct {
        PooledOwner<AgendaItem>* pool;
        std::size_t size;
    } cases[] = {{&zero, 1}, {&negative, 1}, {&wraps, 2}, {&ten, 11}};
    for (const auto& c : cases) {
        c.pool->Preallocate();
        EXPECT_EQ(c.pool->Size(), c.size);
    }
}

TEST(NodePool, LendsInCreationOrderAndGrowsWhenTheLastFreeObjectGoes) {
    WatchPool<g_wPoolCountCWatch> pool;  // count 1
    pool.Preallocate();
    ASSERT_EQ(pool.Size(), 2u);
    EXPECT_EQ(pool.Acquire(), pool.At(0));
    EXPECT_EQ(pool.Size(), 2u);
    // This takes the last free object, so a third is made within the same call and the free list
    // is not left empty.
    EXPECT_EQ(pool.Acquire(), pool.At(1));
    EXPECT_EQ(pool.Size(), 3u);
    AgendaItem* third = pool.Acquire();
    EXPECT_EQ(third, pool.At(2));
    EXPECT_EQ(pool.Size(), 4u);
    EXPECT_EQ(third->next, nullptr);
    EXPECT_NE(pool.FreeHead(), nullptr);
}

TEST(NodePool, LastReleasedIsFirstLentAndKeepsItsState) {
    WatchPool<kTen> pool;
    pool.Preallocate();
    AgendaItem* a = pool.Acquire();
    AgendaItem* b = pool.Acquire();
    // Values a fresh object would not have (kind -1, released 1), so that a reset on release or on
    // lending would show.
    a->kind = 21;
    a->released = 0;
    EXPECT_TRUE(pool.Release(a));
    EXPECT_TRUE(pool.Release(b));
    EXPECT_EQ(pool.Acquire(), b);
    AgendaItem* again = pool.Acquire();
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->kind, 21);
    EXPECT_EQ(again->released, 0);
}

TEST(NodePool, ReleasingNothingLeavesTheFreeListAsItIs) {
    WatchPool<kTen> pool;
    pool.Preallocate();
    AgendaItem* head = pool.FreeHead();
    // A null release answers true as a real one does, but must not become the head of the list.
    EXPECT_TRUE(pool.Release(nullptr));
    EXPECT_EQ(pool.FreeHead(), head);
    EXPECT_EQ(pool.Acquire(), head);
}

TEST(NodePool, DiscardDestroysOnlyTheObjectItOwns) {
    WatchPool<kTen> pool;
    pool.Preallocate();
    AgendaItem* lent = pool.Acquire();
    // Lives on the stack, so a Discard that deleted it without looking for it among the pool's own
    // objects would free memory that never came from the heap.
    CWatch stranger;
    pool.Discard(&stranger);
    EXPECT_EQ(pool.Size(), 11u);
    pool.Discard(lent);
    EXPECT_EQ(pool.Size(), 10u);
    for (std::size_t i = 0; i < pool.Size(); ++i) EXPECT_NE(pool.At(i), lent);
}

// Every agenda kind and behaviour id finds a pool of its own class and size in
// its slot; the slot behind each group stays empty.
TEST_F(PoolTest, StartUpFillsEverySlotWithItsClassAndSize) {
    const int agendaSizes[kAgendaKindCount] = {3,  11, 5, 4, 21, 9, 6, 11, 7, 5,  6, 21, 4, 11, 11, 4, 11, 8,
                                               11, 3,  5, 2, 6,  3, 4, 3,  4, 11, 4, 4,  3, 4,  6,  6, 3};
    for (int kind = 0; kind < kAgendaKindCount; ++kind) {
        AgendaItemPool* pool = FindAgendaPool(kind);
        ASSERT_NE(pool, nullptr) << kind;
        // Read before Acquire, because lending the last free object would raise the size.
        EXPECT_EQ(pool->Size(), static_cast<std::size_t>(agendaSizes[kind])) << kind;
        AgendaItem* item = pool->Acquire();
        EXPECT_EQ(item->kind, -1);
        EXPECT_EQ(item->released, 1);
        item->Init(&owner, nullptr);
        EXPECT_EQ(item->kind, kind);
        EXPECT_EQ(item->released, 0);
        EXPECT_EQ(item->owner, &owner);
    }
    const int behaviorSizes[kBehaviorIdCount] = {11, 11, 5, 6, 3, 3, 11, 3, 3,  3, 6,  11, 3,
                                                 6,  6,  8, 3, 6, 5, 6,  3, 11, 3, 11, 6};
    for (int id = 0; id < kBehaviorIdCount; ++id) {
        BehaviorObjectPool* pool = FindBehaviorPool(id);
        ASSERT_NE(pool, nullptr) << id;
        EXPECT_EQ(pool->Size(), static_cast<std::size_t>(behaviorSizes[id])) << id;
        GameBehaviorObject* behavior = pool->Acquire();
        behavior->Init(&owner, nullptr, 0);
        EXPECT_EQ(behavior->type, id);
        EXPECT_NE(behavior->name, nullptr);
    }
    EXPECT_TRUE(g_GameSingletons.AgendaPool(kAgendaKindCount).Empty());
    EXPECT_TRUE(g_GameSingletons.BehaviorPool(kBehaviorIdCount).Empty());

    DestroyBehaviorPools();
    DestroyAgendaPools();
    for (int slot = 0; slot < GameSingletons::SlotCount; ++slot) {
        // The slots from ModelDatabase up to BehaviorPools are left out: only the others must be
        // empty once both groups are gone.
        if (slot < GameSingletons::ModelDatabase || slot >= GameSingletons::BehaviorPools) {
            EXPECT_TRUE(g_GameSingletons[slot].Empty()) << slot;
        }
    }
    DestroyBehaviorPools();  // a second call finds nothing to do
    DestroyAgendaPools();
}

// A declaration whose body fails stops the set-up before the classes that
// walk their body first have written their type: whatever the set-up left,
// the object goes back to the pool that lent it, and renewing the free
// objects makes each one again as its own class.
TEST_F(PoolTest, ABehaviourWhoseSetUpFailsGoesBackToItsOwnPool) {
    for (int id = 0; id < kBehaviorIdCount; ++id) {
        BehaviorObjectPool* pool = FindBehaviorPool(id);
        GameBehaviorObject* b = pool->Acquire();
        const auto declaration = instructions::DeclareBehavior(id, "x", 7);
        // Init throws before some classes have written their type, so Release cannot choose the
        // pool by that field.
        EXPECT_THROW(b->Init(&owner, declaration.get(), 0), PlanError) << id;
        b->Release();
        // Last in, first out: its own pool lends it next.
        ASSERT_EQ(pool->Acquire(), b) << "behaviour " << id << " went to another pool";
        b->Release();
    }
    BehaviorPoolFactory().RenewFreeObjects();
    for (int id = 0; id < kBehaviorIdCount; ++id) {
        GameBehaviorObject* b = FindBehaviorPool(id)->Acquire();
        b->Init(&owner, nullptr, 0);
        EXPECT_EQ(b->type, id);
        b->Release();
    }

    // A behaviour that no pool made goes to none, whatever its type says.
    BehObj_Glide stranger;
    // With this type set, a lookup by type would find the Glide pool and take the stack object in.
    stranger.type = BehObj_Glide::kType;
    GameBehaviorObject* next = FindBehaviorPool(BehObj_Glide::kType)->Acquire();
    // Puts next at the head of the list: had the stranger joined the pool after it, Acquire would
    // lend the stranger first.
    next->Release();
    stranger.Release();
    EXPECT_EQ(FindBehaviorPool(BehObj_Glide::kType)->Acquire(), next);
}

}  // namespace
