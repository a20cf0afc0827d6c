/*
 * Checks how a behaviour takes over its owner's agenda list, and how it is set up, counted down,
 * animated and released. The list tests take a bare behaviour from its pool, give it items and
 * drop flags of their own, lay out the owner's list and call InstallAgenda. The Declaration tests
 * build an instruction tree instead and let Init walk it against a service that records its calls.
 * Those services and g_FixedPlans are global, so TearDown puts them back after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "behaviours/BehObj_CandyTracking.h"
#include "behaviours/BehObj_Glide.h"
#include "behaviours/BehObj_SetInPlace.h"
#include "behaviours/BehObj_Tracking.h"
#include "behaviours/BehaviorAnimation.h"
#include "behaviours/BehaviorParamTable.h"
#include "behaviours/base/PlanError.h"
#include "plans/base/PlanService.h"
#include "scene/Sceneman.h"
#include "scene/SurfaceMotion.h"
#include "tests/behaviours/BehaviorFixture.h"
#include "tests/support/InstructionTree.h"

namespace {

using behaviourtest::PoolTest;
using Kinds = std::vector<int>;
namespace in = instructions;

class BehaviorBase : public PoolTest {
protected:
    // What a test installs in these slots outlives the test object, so without this the next test
    // would run with the services and the plan switch of the one before.
    void TearDown() override {
        g_GameSingletons[GameSingletons::PlanService].Destroy();
        g_GameSingletons.PortSlot(GameSingletons::BehaviorAnimationsPort).Destroy();
        g_FixedPlans = true;
        PoolTest::TearDown();
    }

    // A behaviour without the items and drop flags of its class: each test
    // gives it its own.
    GameBehaviorObject* Behavior(int id = BehObj_Glide::kType) {
        GameBehaviorObject* b = FindBehaviorPool(id)->Acquire();
        b->Init(&owner, nullptr, 0);
        // Init has already filled the array with the items of the class. They go back to their
        // pools and the slots become null, so that Own can fill the array from slot 0.
        for (AgendaItem*& item : b->agenda) {
            if (item) item->Release();
            item = nullptr;
        }
        std::fill(std::begin(b->dropFlags), std::end(b->dropFlags), uint8_t{0});
        return b;
    }
    // Gives the behaviour items of these kinds, owned by it.
    void Own(GameBehaviorObject* b, const Kinds& kinds) {
        // The slots follow the given order, not the order of kinds. The camera tests rely on that,
        // as their arrays are out of kind order.
        for (std::size_t n = 0; n < kinds.size(); ++n) b->agenda[n] = Item(kinds[n], true);
    }
    void Drop(GameBehaviorObject* b, const Kinds& kinds) {
        // The kind is used as an index as it comes, so it must lie between 0 and 34.
        for (int k : kinds) b->dropFlags[k] = 1;
    }
    // No item twice, no cycle, and the given items all there.
    void ExpectSound(const std::vector<AgendaItem*>& mustStand) {
        const auto list = List();
        // These lists hold a handful of items, so 64 can only come from a circle. A failed ASSERT
        // leaves this helper but not the test that called it.
        ASSERT_LT(list.size(), 64u) << "the list runs in a circle";
        EXPECT_EQ(std::set<AgendaItem*>(list.begin(), list.end()).size(), list.size());
        for (AgendaItem* i : mustStand) EXPECT_NE(std::find(list.begin(), list.end(), i), list.end());
    }
};

TEST_F(BehaviorBase, InstallAgendaTakesOutByDropFlagsAndMergesOwnItems) {
    // A behaviour with array 25, 23 and drop flags 20, 21, 22, 34 over owned 11 and 30.
    GameBehaviorObject* camera = Behavior();
    // The merge puts 25 before 30 by its kind. 23 then follows 25 although it is smaller, because
    // own items keep their array order, and the result is 11, 25, 23, 30. None of the dropped
    // kinds stands in the list, so nothing is taken out.
    Own(camera, {25, 23});
    Drop(camera, {20, 21, 22, 34});
    SetList({Item(11, true), Item(30, true)});
    camera->InstallAgenda();
    EXPECT_EQ(ListKinds(), (Kinds{11, 25, 23, 30}));
}

TEST_F(BehaviorBase, InstallAgendaWithEveryDropFlagEmptiesTheListFirst) {
    GameBehaviorObject* avoid = Behavior();
    Own(avoid, {8});
    std::fill(std::begin(avoid->dropFlags), std::end(avoid->dropFlags), uint8_t{1});
    AgendaItem* loose = Item(1);
    AgendaItem* owned = Item(11, true);
    SetList({loose, owned, Item(18)});
    avoid->InstallAgenda();
    EXPECT_EQ(List(), (std::vector<AgendaItem*>{avoid->agenda[0]}));
    // All the old items leave the list, but only the loose one goes back to its pool. The owned
    // one is cut off with its next cleared, so that its behaviour can link it again.
    EXPECT_EQ(loose->released, 1);
    EXPECT_EQ(owned->released, 0);
    EXPECT_EQ(owned->next, nullptr);
}

TEST_F(BehaviorBase, InstallAgendaKeepFlagDecidesWhatASwitchLeaves) {
    const struct {
        uint8_t keep;
        Kinds after;
    } cases[] = {
        // Kept: everything stays, own items replace those of their kind.
        {1, {1, 7, 11, 16, 18}},
        // Not kept: only owned items of classes that do not end with the behaviour.
        {0, {11, 16, 30}},
    };
    for (const auto& c : cases) {
        GameBehaviorObject* b = Behavior();
        b->keep = c.keep;
        Own(b, {11, 16});
        AgendaItem* replaced = Item(11);
        AgendaItem* endsWith = Item(7, true);
        // The list starts as 1, 7, 11, 18, 30. With keep set, the own 11 replaces the old one and
        // 16 is put in before 18. Without it the loose 1, 11 and 18 go, the owned 7 goes because
        // its class ends with the behaviour, and only 30 stays behind the own 11 and 16.
        SetList({Item(1), endsWith, replaced, Item(18), Item(30, true)});
        b->InstallAgenda();
        Kinds expected = c.after;
        // 30 is owned and stays in both cases; the row for keep leaves it out, so it is added
        // here.
        if (c.keep) expected.push_back(30);
        EXPECT_EQ(ListKinds(), expected);
        // Being owned does not save kind 7 on a switch without keep: it is released like a loose
        // item.
        EXPECT_EQ(endsWith->released, c.keep ? 0 : 1);
        // A replaced item leaves without going back to its pool.
        EXPECT_EQ(replaced->released, c.keep ? 0 : 1);
        ExpectSound({b->agenda[0], b->agenda[1]});
        owner.SetAgendaHead(nullptr);
    }
}

TEST_F(BehaviorBase, InstallAgendaLeavesOwnItemsThatStillStandWhereTheyAre) {
    GameBehaviorObject* b = Behavior();
    Own(b, {11, 16});
    AgendaItem* other = Item(14, true);
    // Both own items are linked already, with a 14 between them. Linking one a second time would
    // close the list into a circle, so the order after the switch has to be the order before it.
    SetList({b->agenda[0], other, b->agenda[1], Item(30, true)});
    b->InstallAgenda();
    EXPECT_EQ(List(), (std::vector<AgendaItem*>{b->agenda[0], other, b->agenda[1], List()[3]}));
    EXPECT_EQ(ListKinds(), (Kinds{11, 14, 16, 30}));
}

// The two camera behaviours list their view item out of kind order and neither
// drops the other's view item: switching back and forth must never link an
// item twice.
TEST_F(BehaviorBase, AlternatingCameraSwitchesKeepTheListFreeOfCycles) {
    GameBehaviorObject* tracking = Behavior(BehObj_Tracking::kType);
    Own(tracking, {19, 23});
    Drop(tracking, {20, 21, 22, 34});
    GameBehaviorObject* candy = Behavior(BehObj_CandyTracking::kType);
    Own(candy, {34, 23});
    Drop(candy, {19, 20, 21, 22, 25});
    // Round 0 links 19 and 23. Round 1 drops 19 and brings 34 and the other behaviour's own 23,
    // and round 2 drops 34 again. Each item is thus taken out and linked anew two rounds later,
    // when a next pointer left over from its earlier place would do harm.
    for (int round = 0; round < 6; ++round) {
        GameBehaviorObject* b = round % 2 ? candy : tracking;
        b->InstallAgenda();
        ExpectSound({b->agenda[0], b->agenda[1]});
        // The two behaviours have four items between them, so a longer list would hold one of them
        // twice.
        EXPECT_LE(List().size(), 4u);
        // The view item follows the positioning item.
        EXPECT_EQ(b->agenda[0]->next, b->agenda[1]) << round;
    }
}

TEST_F(BehaviorBase, AnOwnItemBehindAnotherOfItsKindIsNotLinkedToItself) {
    GameBehaviorObject* b = Behavior();
    b->keep = 1;
    Own(b, {8});
    AgendaItem* front = Item(8);
    // The own 8 stands directly behind the 8 it replaces. If it simply took over that item's next,
    // it would point to itself, so it has to leave its old place first.
    SetList({Item(1), front, b->agenda[0]});
    b->InstallAgenda();
    ExpectSound({b->agenda[0]});
    EXPECT_EQ(ListKinds(), (Kinds{1, 8}));
}

TEST_F(BehaviorBase, RemoveOfAKindUnlinksOwnedItemsAndReleasesTheRest) {
    GameBehaviorObject* b = Behavior();
    AgendaItem* effect1 = Item(27);
    AgendaItem* effect2 = Item(27);
    AgendaItem* timer1 = Item(18);
    AgendaItem* timer2 = Item(18);
    SetList({Item(1), effect1, effect2, timer1, timer2});
    // The two items of the kind stand side by side and one call takes out both. Kind 27 counts as
    // owned even when loose, so the effects are only unlinked, while the timers of kind 18 are
    // released.
    b->RemoveAgendaItemsOfKind(27);
    EXPECT_EQ(ListKinds(), (Kinds{1, 18, 18}));
    EXPECT_EQ(effect1->released, 0);
    EXPECT_EQ(effect2->released, 0);
    b->RemoveAgendaItemsOfKind(18);
    EXPECT_EQ(ListKinds(), (Kinds{1}));
    EXPECT_EQ(timer1->released, 1);
    EXPECT_EQ(timer2->released, 1);
}

TEST_F(BehaviorBase, OwnItemsAndDropFlagsAreFoundByCheckedKind) {
    GameBehaviorObject* b = Behavior();
    // Before its items are taken the behaviour has none to hand out.
    EXPECT_EQ(b->FindOwnItem(11), nullptr);
    Own(b, {11, 16});
    EXPECT_EQ(b->FindOwnItem(16), b->agenda[1]);
    EXPECT_EQ(b->FindOwnItem(14), nullptr);
    const struct {
        int32_t kind;
        bool accepted;
    } cases[] = {{0, true}, {34, true}, {35, false}, {-1, false}, {0x10000, false}};
    // Kinds 0 to 34 are accepted. 0x10000 would turn into 0 if it were cut to 16 bits, so this row
    // shows that the whole value is checked.
    for (const auto& c : cases) {
        EXPECT_EQ(b->SetDropFlag(c.kind, 1), c.accepted) << c.kind;
        // A refused kind is no index into dropFlags, so only the accepted ones are read back.
        if (c.accepted) {
            EXPECT_EQ(b->dropFlags[c.kind], 1);
        }
    }
}

TEST_F(BehaviorBase, TickArmsTheInteractorsAtResetPlusOne) {
    for (uint16_t reset : {10, 0}) {
        GameBehaviorObject* b = Behavior();
        CollInteractor armable, never;
        // An armed value of -1 means switched off: the countdown arms the other interactor of the
        // chain and passes this one by.
        never.armed = -1;
        armable.next = &never;
        b->collInteractors = &armable;
        b->reset = reset;
        b->Activate();
        // With a reset of 10 the first ten ticks arm nothing and the eleventh does. With a reset
        // of 0 the loop does not run and the very first tick arms.
        for (int tick = 1; tick <= reset; ++tick) {
            b->Tick();
            EXPECT_EQ(armable.armed, 0) << tick;
        }
        b->Tick();
        EXPECT_EQ(armable.armed, 1);
        EXPECT_EQ(never.armed, -1);
        // The countdown runs on below zero and wraps at 16 bits.
        armable.armed = 0;
        // A full round of a 16-bit counter is 65536 ticks, so 65535 of them pass without arming
        // and the next one arms again.
        for (int tick = 0; tick < 65535; ++tick) b->Tick();
        EXPECT_EQ(armable.armed, 0);
        b->Tick();
        EXPECT_EQ(armable.armed, 1);
        // The interactors are locals of this round, so the behaviour has to let go of them before
        // they end.
        b->collInteractors = nullptr;
    }
}

TEST_F(BehaviorBase, ActivatePostsItsMessageAndHandsTheStoredEventOn) {
    const struct {
        bool fixed;
        int object, message;
        bool handed;
    } cases[] = {{true, 4, 60, true}, {false, 4, 60, false}, {true, 102, 60, false}, {true, 4, 142, false}};
    for (const auto& c : cases) {
        owner.posted.clear();
        owner.notified.clear();
        g_FixedPlans = c.fixed;
        // Only the first row hands the event on. Each other row differs from it in one point:
        // fixed plans off, object 102, or message 142.
        GameBehaviorObject* b = Behavior();
        b->storedEvent = {0, c.message, c.object, 9};
        b->Activate();
        // Message 76 goes out in every row, with the owner as its sender, whether or not the
        // stored event follows.
        ASSERT_EQ(owner.posted.size(), 1u);
        EXPECT_EQ(owner.posted[0].message, 76);
        EXPECT_EQ(owner.posted[0].sender, owner.GetId());
        EXPECT_EQ(owner.notified.size(), c.handed ? 1u : 0u);
        if (c.handed) {
            EXPECT_EQ(owner.notified[0].message, c.message);
        }
    }
}

// Supplies the one thing these tests ask of an animation, its name. The code under test gets it
// cast to an AnimAssembly pointer, which must not be read as one but only handed back to FakeName.
struct FakeAssembly {
    const char* name;
};
FakeAssembly g_fakeAssemblies[] = {
    {"AA_Skate_Std"}, {"AA_Skatefast"}, {"AA_LimpSkate"}, {"AA_LimpSpeed"}, {"aa_skate_std"}};
const AnimAssembly* AsAssembly(FakeAssembly& f) {
    return reinterpret_cast<const AnimAssembly*>(&f);
}
const char* FakeName(const AnimAssembly* a) {
    return reinterpret_cast<const FakeAssembly*>(a)->name;
}
// Ignores case, so "aa_skate_std" finds the first entry, AA_Skate_Std, and not the last.
const AnimAssembly* FakeFind(const char* name) {
    for (FakeAssembly& f : g_fakeAssemblies) {
        if (strcasecmp(f.name, name) == 0) return AsAssembly(f);
    }
    return nullptr;
}

struct FakeAnimations : BehaviorAnimations {
    const AnimAssembly* FindAssembly(const char* name) override { return FakeFind(name); }
    const char* AssemblyName(const AnimAssembly* assembly) override { return FakeName(assembly); }
};

TEST_F(BehaviorBase, PlayAnimationLimpsAnInjuredDromer) {
    InstallGamePort<BehaviorAnimations>(GameSingletons::BehaviorAnimationsPort, new FakeAnimations);
    const struct {
        int id;
        float health;
        const char* animation;
        const char* started;
    } cases[] = {
        {2, 29.9f, "AA_Skate_Std", "AA_LimpSkate"}, {2, 29.9f, "AA_Skatefast", "AA_LimpSpeed"},
        {4, 29.9f, "AA_Skate_Std", "AA_Skate_Std"}, {2, 30.0f, "AA_Skate_Std", "AA_Skate_Std"},
        {2, 10.0f, "aa_skate_std", "aa_skate_std"},  // the names are matched exactly
    };
    for (const auto& c : cases) {
        behaviourtest::RecordingOwner dromer(c.id);
        dromer.SetHealth(c.health);
        GameBehaviorObject* b = Behavior();
        b->owner = &dromer;
        b->playAnimation = FakeFind(c.animation);
        // The look-up above cannot tell two names apart that differ only in case, so the entry is
        // picked again by its exact spelling. Otherwise the last row would start from AA_Skate_Std
        // and limp.
        for (FakeAssembly& f : g_fakeAssemblies) {
            if (std::strcmp(f.name, c.animation) == 0) b->playAnimation = AsAssembly(f);
        }
        // The substitution needs the right dromer and a health below 30: dromer 2 limps at 29.9
        // but not at 30.0, and dromer 4 keeps its animation at 29.9.
        b->PlayAnimation();
        ASSERT_EQ(dromer.played.size(), 1u);
        EXPECT_STREQ(FakeName(dromer.played[0].assembly), c.started);
        // The substitution stays, and Activate plays the same.
        EXPECT_EQ(b->playAnimation, dromer.played[0].assembly);
        EXPECT_EQ(b->activateAnimation, dromer.played[0].assembly);
    }
}

TEST_F(BehaviorBase, ReleasingTheFirstBehaviourReleasesTheListLastFirst) {
    GameBehaviorObject* first = Behavior();
    GameBehaviorObject* second = Behavior();
    GameBehaviorObject* third = Behavior();
    first->next = second;
    second->next = third;
    Own(third, {11});
    // Release empties the slot, so the pointer is kept here for the check afterwards.
    AgendaItem* item = third->agenda[0];
    // Both values differ from what a released behaviour shows, 0 and -1, so the checks below prove
    // that Release resets them for the next borrower.
    third->keep = 1;
    third->countdown = 4;
    first->Release();
    EXPECT_EQ(item->released, 1);
    EXPECT_EQ(third->agenda[0], nullptr);
    EXPECT_EQ(third->keep, 0);
    EXPECT_EQ(third->countdown, -1);
    EXPECT_EQ(third->owner, nullptr);
    BehaviorObjectPool* pool = FindBehaviorPool(BehObj_Glide::kType);
    // The pool lends the last returned first. Getting first, second and third in this order
    // therefore proves that third went back before second, and second before first.
    EXPECT_EQ(pool->Acquire(), first);
    EXPECT_EQ(pool->Acquire(), second);
    EXPECT_EQ(pool->Acquire(), third);
}

// A plan file sets the list's length: 300,000 behaviours, far more frames
// than a thread's stack holds, go back without a call per behaviour, and last
// first still.
TEST_F(BehaviorBase, ReleasingALongListTakesNoFramePerBehaviour) {
    BehaviorObjectPool* pool = FindBehaviorPool(BehObj_Glide::kType);
    constexpr int kLength = 300000;
    std::vector<GameBehaviorObject*> made;
    made.reserve(kLength);
    for (int i = 0; i < kLength; ++i) {
        GameBehaviorObject* b = pool->Acquire();
        // Linked in the order they are lent, so releasing made[0] has to reach all the others
        // through next.
        if (!made.empty()) made.back()->next = b;
        made.push_back(b);
    }
    made.front()->Release();
    // An ASSERT stops at the first failure, where an EXPECT could report 300,000 of them.
    for (GameBehaviorObject* b : made) ASSERT_EQ(b->owner, nullptr);
    EXPECT_EQ(pool->Acquire(), made[0]);
    EXPECT_EQ(pool->Acquire(), made[1]);
}

// Plan functions reached from a declaration, recorded.
struct Call {
    std::string what;
    int32_t id;
    // True when a set function was handed an interactor. The other calls store false.
    bool interactor;
};
std::vector<Call> g_calls;
CollInteractor g_coll[2];
MsgInteractor g_msg[1];
int g_collMade = 0;

// Writes down the four kinds of call below and answers by fixed rules: actions under 200 and set
// functions up to 1 succeed, higher ones return false. That refusal is what makes action 500 and
// set function 2 malformed further down.
class RecordingService : public PlanService {
public:
    CollInteractor* CreateCollInteractor(EngineObject*, const PlanInstruction*, GameBehaviorObject*,
                                         CollInteractor*) override {
        g_calls.push_back({"coll", 0, false});
        // There are two slots, so a test may declare no more than two collision interactors.
        return &g_coll[g_collMade++];
    }
    MsgInteractor* CreateMsgInteractor(EngineObject*, const PlanInstruction*, GameBehaviorObject*,
                                       MsgInteractor*) override {
        g_calls.push_back({"msg", 0, false});
        return &g_msg[0];
    }
    // A declaration's action is handed no interactor.
    bool RunAction(int32_t id, const PlanInstruction&) override {
        g_calls.push_back({"action", id, false});
        return id < 200;
    }
    bool RunSetFunction(int32_t id, EngineObject*, const PlanInstruction&, GameBehaviorObject*,
                        Interactor* i) override {
        g_calls.push_back({"set", id, i != nullptr});
        return id <= 1;
    }
};

class Declaration : public BehaviorBase {
protected:
    // The recorded calls and the interactors are globals, so each test starts by wiping them. The
    // service is made anew because the base TearDown destroys it.
    void SetUp() override {
        BehaviorBase::SetUp();
        g_calls.clear();
        g_collMade = 0;
        for (auto& c : g_coll) c = CollInteractor{};
        g_msg[0].next = nullptr;
        g_GameSingletons[GameSingletons::PlanService].Reset<PlanService>(new RecordingService);
    }
};

TEST_F(Declaration, InitWalksTheBodyInOrder) {
    // The nodes that leave no trace matter too. The debug node, the agenda node with 18 and the
    // nested declaration cause no call and no item, and 16 is added and then removed, so only 11
    // remains in the list.
    auto decl = in::DeclareBehavior(
        1, "Skate", in::CollInteractorDecl(1), in::Node(plan::kDebugClass | 1, 1), in::AddAgendaItem(11),
        in::Action(plan::kDoAction, 5), in::CollInteractorDecl(0), in::AddAgendaItem(16),
        in::Action(plan::kSetInteractorParam, 1), in::MsgInteractorDecl(2), in::SetBehaviorParam(1, 3),
        in::Action(plan::kDoLocalAction, 6), in::Action(plan::kDoNetAction, 7), in::RemoveAgendaItem(16),
        in::Node(plan::kAgendaClass | 5, 18), in::Node(plan::kDeclareBehavior, 2, "Nested"));
    GameBehaviorObject* b = FindBehaviorPool(1)->Acquire();
    b->Init(&owner, decl.get(), 0);
    EXPECT_EQ(b->type, 1);
    // The name comes from the class table's row 1, not from the "Skate" in the declaration.
    EXPECT_STREQ(b->name, "Glide");
    EXPECT_EQ(b->owner, &owner);
    EXPECT_EQ(b->motion, owner.GetMotion());
    // The owner is locally controlled: its net actions are skipped.
    const std::vector<std::string> order = {"coll", "action", "coll", "set", "msg", "action"};
    ASSERT_EQ(g_calls.size(), order.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        EXPECT_EQ(g_calls[n].what, order[n]);
        EXPECT_FALSE(g_calls[n].interactor) << "a declaration hands no interactor";
    }
    EXPECT_EQ(g_calls[5].id, 6);
    EXPECT_EQ(b->collInteractors, &g_coll[0]);
    // The chain runs in the order of declaration: the interactor of mode 1 first, then the one of
    // mode 0.
    EXPECT_EQ(g_coll[0].next, &g_coll[1]);
    EXPECT_EQ(g_coll[0].GetMode(), 1);
    EXPECT_EQ(g_coll[1].GetMode(), 0);
    EXPECT_EQ(b->msgInteractors, &g_msg[0]);
    EXPECT_EQ(g_msg[0].GetMode(), 2);
    // Items added by the declaration go into the owner's list, not the behaviour's array.
    EXPECT_EQ(ListKinds(), (Kinds{11}));
    // The behaviour has an 11 of its own in slot 0, given by its class, and it is not the one the
    // body put into the list.
    EXPECT_NE(b->agenda[0], owner.GetAgendaHead());
    // The argument is the first number to give, and the count goes on along the chain: 3, then 4.
    b->NumberCollInteractors(3);
    EXPECT_EQ(g_coll[0].index, 3);
    EXPECT_EQ(g_coll[1].index, 4);
    // The interactors belong to this file and not to the behaviour, so it must not keep them into
    // the teardown.
    b->collInteractors = nullptr;
    b->msgInteractors = nullptr;
}

TEST_F(Declaration, RemoteOwnerSkipsLocalActions) {
    // Control state 3 makes the owner a remote one, which turns the rule of the walk above round:
    // local action 6 is passed over and net action 7 runs.
    owner.SetControlState(3);
    auto decl = in::Node(0x90000 | 0, in::Action(plan::kDoLocalAction, 6), in::Action(plan::kDoNetAction, 7));
    FindBehaviorPool(1)->Acquire()->Init(&owner, decl.get(), 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].id, 7);
}

TEST_F(Declaration, MalformedBodiesAreRefusedWithTheSetUpError) {
    const char* const invalid = "Invalid Instruction object in Behavior setup.";
    std::vector<in::NodePtr> bodies;
    // Each body opens with a valid 11, so the list shows afterwards how far the set-up came. The
    // bad parts include kinds outside 0 to 34, a bare number in place of an instruction, parameter
    // 17, and two calls that the recording service refuses.
    bodies.push_back(in::DeclareBehavior(1, "x", in::AddAgendaItem(11), in::AddAgendaItem(35)));
    bodies.push_back(in::DeclareBehavior(1, "x", in::AddAgendaItem(11), in::AddAgendaItem(41)));
    bodies.push_back(in::DeclareBehavior(1, "x", in::AddAgendaItem(11), in::AddAgendaItem(-1)));
    bodies.push_back(in::DeclareBehavior(1, "x", in::AddAgendaItem(11), in::Node(0x90000, 1)));
    bodies.push_back(in::DeclareBehavior(1, "x", in::AddAgendaItem(11), 7));
    bodies.push_back(in::DeclareBehavior(1, "x", in::AddAgendaItem(11), in::SetBehaviorParam(17)));
    bodies.push_back(in::DeclareBehavior(1, "x", in::AddAgendaItem(11), in::Action(plan::kDoAction, 500)));
    bodies.push_back(
        in::DeclareBehavior(1, "x", in::AddAgendaItem(11), in::Action(plan::kSetInteractorParam, 2)));
    for (const auto& body : bodies) {
        GameBehaviorObject* b = FindBehaviorPool(1)->Acquire();
        std::string message;
        const char* thrown = nullptr;
        try {
            b->Init(&owner, body.get(), 0);
        } catch (const PlanError& e) {
            // The text belongs to the exception, which ends with this block, so it is copied. A
            // thrown that is still null afterwards means that nothing was thrown at all.
            message = e.what();
            thrown = message.c_str();
        }
        ASSERT_NE(thrown, nullptr);
        EXPECT_STREQ(thrown, invalid);
        // What came before the error stays.
        EXPECT_EQ(ListKinds(), (Kinds{11}));
        // The failed set-up leaves its 11 linked to the shared owner, so it is cleared away before
        // the next body.
        for (AgendaItem* i : List()) i->Release();
        owner.SetAgendaHead(nullptr);
    }
}

TEST_F(Declaration, PathsThatNeedThePlanLayerSaySoWithoutIt) {
    // SetUp has just installed the recording service. It has to go first, or the three bodies
    // below would be set up without an error.
    g_GameSingletons[GameSingletons::PlanService].Destroy();
    std::vector<in::NodePtr> bodies;
    bodies.push_back(in::DeclareBehavior(1, "x", in::CollInteractorDecl(0)));
    bodies.push_back(in::DeclareBehavior(1, "x", in::MsgInteractorDecl(0)));
    bodies.push_back(in::DeclareBehavior(1, "x", in::Action(plan::kDoAction, 1)));
    for (const auto& body : bodies) {
        std::string message;
        const char* thrown = nullptr;
        try {
            FindBehaviorPool(1)->Acquire()->Init(&owner, body.get(), 0);
        } catch (const PlanError& e) {
            message = e.what();
            thrown = message.c_str();
        }
        ASSERT_NE(thrown, nullptr);
        EXPECT_NE(std::string(thrown).find("No plan layer"), std::string::npos) << thrown;
    }
}

// Without the plan layer, interactors still fire and resolve ids: a body
// runs nothing and a run-time pronoun names nothing.
TEST_F(BehaviorBase, TheInertPlanServiceLeavesInteractorsHarmless) {
    g_GameSingletons[GameSingletons::PlanService].Destroy();
    CollInteractor c;
    c.owner = &owner;
    c.firstColObj = 0xFEDC0012;
    c.secondColObj = 0x00050007;
    // 0xFEDC in the upper half marks a run-time pronoun, here with index 0x12, and without a
    // service it resolves to -1. The other value is a plain id of which the low half counts, so
    // 0x00050007 gives 7.
    EXPECT_EQ(c.GetBubbleA(), -1);
    EXPECT_EQ(c.GetBubbleB(), 7);
    c.SetArmed(1);
    c.Trigger(0, -1, 0);
    // Trigger itself takes armed from 1 to 0, so the interactor counts as fired although no body
    // ran.
    EXPECT_EQ(c.GetArmed(), 0);
    MsgInteractor m;
    m.owner = &owner;
    uint16_t aux = 0x1234;
    m.Deliver(5, aux, 3);
    // The value handed in has to come back unchanged, while the sender is noted on the interactor
    // all the same.
    EXPECT_EQ(aux, 0x1234);
    EXPECT_EQ(m.GetSender(), 3);
}

}  // namespace

namespace {

TEST_F(BehaviorBase, PlacingAnInPlaceBehaviourStopsItsOwner) {
    SurfaceMotion* m = owner.GetMotion();
    ASSERT_NE(m, nullptr);
    // Each part of the velocity starts off zero and the heading lies along x, so the zeros and the
    // y of 1 below can only come from Place.
    m->velocity = Vec3{1.0f, 2.0f, 3.0f};
    m->heading = Vec3{1.0f, 0.0f, 0.0f};
    GameBehaviorObject* b = Behavior(BehObj_SetInPlace::kType);
    b->Place();
    EXPECT_EQ(m->velocity.x, 0.0f);
    EXPECT_EQ(m->velocity.y, 0.0f);
    EXPECT_EQ(m->velocity.z, 0.0f);
    EXPECT_EQ(m->heading.y, 1.0f);
    b->Release();
}

}  // namespace
