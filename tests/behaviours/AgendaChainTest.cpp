/*
 * Exercises the linked list of agenda items that hangs off an owner: adding, replacing, removing,
 * releasing and running them. The tests lay out a list with SetList, call a method on one item,
 * read the list back as kinds or pointers, and often ask the kind's pool what it lends next. The
 * owner is shared by the rounds of a loop, so the first two tests release what is still linked and
 * clear the head after each round.
 */
#include <gtest/gtest.h>

#include <vector>

#include "behaviours/AgendaItemBases.h"
#include "behaviours/CAvoidObjects.h"
#include "geometry/CollisionShape.h"
#include "scene/SurfaceMotion.h"
#include "tests/behaviours/BehaviorFixture.h"

namespace {

using behaviourtest::PoolTest;
using behaviourtest::RecordingOwner;
using Kinds = std::vector<int>;

class AgendaChain : public PoolTest {};

TEST_F(AgendaChain, AddKeepsTheListSortedByKind) {
    const struct {
        Kinds before;
        int added;
        Kinds after;
    } cases[] = {
        {{1, 4, 11}, 5, {1, 4, 5, 11}}, {{}, 3, {3}},         {{5, 11}, 1, {1, 5, 11}},
        {{1, 4}, 34, {1, 4, 34}},       {{18}, 18, {18, 18}}, {{27, 30}, 27, {27, 27, 30}},
    };
    // Kinds 18 and 27 may stand more than once: adding 27 to {27, 30} gives {27, 27, 30}. A kind
    // such as 4 takes the place of its predecessor instead, as the next test shows.
    for (const auto& c : cases) {
        std::vector<AgendaItem*> items;
        for (int k : c.before) items.push_back(Item(k));
        SetList(items);
        AgendaItem* added = Item(c.added);
        EXPECT_TRUE(added->Add());
        EXPECT_EQ(ListKinds(), c.after);
        // Of several of one kind, the newest stands first.
        for (AgendaItem* i : List()) {
            if (i->kind == c.added) {
                EXPECT_EQ(i, added);
                break;
            }
        }
        for (AgendaItem* i : List()) i->Release();
        owner.SetAgendaHead(nullptr);
    }
}

TEST_F(AgendaChain, AddReplacesAnItemOfItsKindReleasingOnlyOneThatNoBehaviourOwns) {
    for (bool owned : {false, true}) {
        AgendaItem* old = Item(4, owned);
        SetList({Item(1), old, Item(11)});
        AgendaItem* fresh = Item(4);
        EXPECT_TRUE(fresh->Add());
        EXPECT_EQ(ListKinds(), (Kinds{1, 4, 11}));
        EXPECT_EQ(List()[1], fresh);
        // An owned item still belongs to the behaviour that holds it, so replacing it only unlinks
        // it and clears its next.
        EXPECT_EQ(old->released, owned ? 0 : 1);
        if (owned) {
            EXPECT_EQ(old->next, nullptr);
        }
        // Only a released item is the next one its pool lends.
        EXPECT_EQ(FindAgendaPool(4)->Acquire() == old, !owned);
        for (AgendaItem* i : List()) i->Release();
        owner.SetAgendaHead(nullptr);
    }
}

TEST_F(AgendaChain, AnAvoiderWithNothingLeftToAvoidIsDestroyed) {
    RecordingOwner x(0), y(1), z(3);
    auto avoider = [&](EngineObject* a, EngineObject* b) {
        auto* item = static_cast<CAvoidObjects*>(Item(8));
        item->avoided[0] = a;
        item->avoided[1] = b;
        return item;
    };
    // Read before any avoider is lent. Two are lent below and the size then drops by one, so the
    // destruction is what it counts, not the lending.
    const std::size_t poolSize = FindAgendaPool(8)->Size();

    // Both objects avoided further down, behind a steering item: gone.
    CAvoidObjects* old = avoider(&x, &y);
    SetList({Item(1), old});
    // The objects sit in swapped slots, so the match may not depend on slot order. False means
    // that the item is gone: its pointer must not be used after this.
    EXPECT_FALSE(avoider(&y, &x)->Add());
    EXPECT_EQ(FindAgendaPool(8)->Size(), poolSize - 1);
    EXPECT_EQ(ListKinds(), (Kinds{1, 8}));

    // One still free: linked, with the taken slot cleared.
    CAvoidObjects* partial = avoider(&x, &z);
    EXPECT_TRUE(partial->Add());
    EXPECT_EQ(ListKinds(), (Kinds{1, 8, 8}));
    EXPECT_EQ(partial->avoided[0], nullptr);
    EXPECT_EQ(partial->avoided[1], &z);

    // The test stops at a kind-0 item, and a new head is never tested.
    for (Kinds front : {Kinds{0}, Kinds{}}) {
        std::vector<AgendaItem*> items;
        for (int k : front) items.push_back(Item(k));
        items.push_back(avoider(&x, &y));
        SetList(items);
        CAvoidObjects* again = avoider(&x, &y);
        EXPECT_TRUE(again->Add());
        EXPECT_EQ(again->avoided[0], &x);
        EXPECT_EQ(again->avoided[1], &y);
    }
}

TEST_F(AgendaChain, AddWithoutOwnerReleasesTheItem) {
    AgendaItemPool* pool = FindAgendaPool(5);
    AgendaItem* item = Item(5);
    item->owner = nullptr;
    // Without an owner there is no list to enter, so the item goes back to its pool, which lends
    // the last returned first. Add still answers true, since only a destroyed item gives false.
    EXPECT_TRUE(item->Add());
    EXPECT_EQ(item->released, 1);
    EXPECT_EQ(pool->Acquire(), item);

    // Never set up: already released, so it ends in neither list nor pool.
    AgendaItem* raw = pool->Acquire();
    EXPECT_TRUE(raw->Add());
    EXPECT_NE(pool->Acquire(), raw);
    EXPECT_EQ(owner.GetAgendaHead(), nullptr);
}

TEST_F(AgendaChain, RemoveAndReleaseAreHarmlessTwice) {
    AgendaItem* a = Item(1);
    AgendaItem* b = Item(4);
    AgendaItem* c = Item(11);
    SetList({a, b, c});
    a->Remove();
    EXPECT_EQ(List(), (std::vector<AgendaItem*>{b, c}));
    EXPECT_EQ(a->released, 1);
    EXPECT_EQ(a->owner, nullptr);
    a->Remove();  // no owner any more: nothing
    c->Remove();
    EXPECT_EQ(List(), (std::vector<AgendaItem*>{b}));

    // Not in the list: only released, and only once into its pool.
    AgendaItem* loose = Item(14);
    loose->Remove();
    loose->Release();
    // A pool that had taken the item back twice would lend it twice and give two holders the same
    // item, hence the second Acquire.
    AgendaItemPool* pool = FindAgendaPool(14);
    EXPECT_EQ(pool->Acquire(), loose);
    EXPECT_NE(pool->Acquire(), loose);
}

TEST_F(AgendaChain, PaletteEffectsAlwaysCountAsOwned) {
    AgendaItem* effect = Item(27);
    EXPECT_EQ(effect->ownedByBehavior, 1);
    // The owned mark also outlives Release and the next lending: the second Item(11) does not ask
    // for it and finds it set.
    AgendaItem* reused = Item(11, true);
    reused->Release();
    AgendaItem* again = Item(11);
    EXPECT_EQ(again, reused);
    EXPECT_EQ(again->ownedByBehavior, 1);
}

TEST_F(AgendaChain, ProcessReachesTheEndOfTheChainOnce) {
    // Ends the chain and counts its runs. It is a local object, so Release does nothing and keeps
    // it out of any pool.
    struct Counting : KindAgendaItem {
        void Release() override {}
        void Process(int32_t arg) override {
            ++runs;
            if (next) next->Process(arg);
        }
        int runs = 0;
    };
    Counting last;
    last.kind = 34;
    SurfaceMotion* m = owner.GetMotion();
    m->surface = &g_ArenaEllipsoid;
    m->InitOnSurface();
    SetList({Item(1), Item(11), Item(14), Item(16), &last});
    owner.GetAgendaHead()->Process(0);
    owner.GetAgendaHead()->ProcessRemote(0);
    EXPECT_EQ(last.runs, 1);
    // The list still links the local item, so the head is cleared before that item goes out of
    // scope.
    owner.SetAgendaHead(nullptr);
}

}  // namespace
