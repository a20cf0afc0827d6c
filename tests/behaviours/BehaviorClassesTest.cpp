/*
 * Holds every behaviour class to a table written out here, with its name, its items, the kinds it
 * drops and whether the items exist before the body of its declaration runs, and then tests the
 * parameters that configure behaviours. The tests take a behaviour by its id for one of seven
 * dromers, apply single parameters through Param, and read the fields or what the owner recorded.
 * The plan and animation services are global: a test installs what it needs and TearDown destroys
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "behaviours/BehObj_GlideBetweenFacing.h"
#include "behaviours/BehObj_GlideToPosition.h"
#include "behaviours/BehaviorAnimation.h"
#include "behaviours/BehaviorClasses.h"
#include "behaviours/BehaviorParamTable.h"
#include "behaviours/CAvoidObjects.h"
#include "behaviours/CGlideOnSurface.h"
#include "behaviours/CProjectAndBounce.h"
#include "behaviours/CSetAttitude.h"
#include "behaviours/CSetPositionRelative.h"
#include "behaviours/CSteerToPosition.h"
#include "behaviours/CSteerToTarget.h"
#include "behaviours/MotionSupport.h"
#include "geometry/CollisionShape.h"
#include "plans/base/Interactor.h"
#include "plans/base/PlanService.h"
#include "scene/DeviceObjects.h"
#include "scene/ObjectDef.h"
#include "tests/behaviours/SceneFixture.h"
#include "tests/support/InstructionTree.h"
#include "tests/support/ReporterCapture.h"

namespace {

using behaviourtest::RecordingOwner;
using Kinds = std::vector<int>;
namespace in = instructions;

// The classes as the plans name them: name string, items in array order,
// dropped kinds (all 35 for "all"), and whether the items stand before the body runs.
struct Expected {
    const char* name;
    Kinds items;
    Kinds drops;
    // When this is set, drops stays empty and only the number of flags is compared.
    bool all;
    bool itemsFirst;
};
// The position of a row is the behaviour id, so a row moved or put in shifts all that follow. The
// name does not identify a class: rows 8 and 20 are both "Tracking" and differ in their first
// item, 19 or 25.
const Expected kClasses[kBehaviorIdCount] = {
    {"GlideToObject", {1, 4, 11, 14, 16}, {3, 5, 6, 12, 13}, false, true},
    {"Glide", {11, 14, 16}, {0, 1, 3, 4, 5, 6, 12, 13}, false, false},
    {"RailSlide", {12, 14, 16}, {0, 1, 4, 6, 11, 13}, false, false},
    {"Fly", {13, 14}, {0, 1, 4, 6, 10, 11, 12, 16}, false, false},
    {"MonitorKeyboard", {9}, {}, true, true},
    {"UpdateAttached", {0}, {1, 3, 4, 6, 11, 13, 14, 16}, false, false},
    {"SetInPlace", {}, {}, true, false},
    {"OpenAndClose", {}, {}, true, false},
    {"Tracking", {19, 23}, {20, 21, 22, 34}, false, false},
    {"Watch", {21, 23}, {19, 20, 22, 34}, false, false},
    {"TrackTrajectory", {20, 23}, {19, 21, 22, 34}, false, true},
    {"GlideToPosition", {4, 5, 11, 14, 16}, {1, 3, 6, 12, 13}, false, true},
    {"FlyToward", {3, 14}, {0, 1, 4, 6, 10, 11, 12, 16}, false, false},
    {"TrackPassPrep", {22, 23}, {5, 19, 20, 21, 34}, false, false},
    {"Avoidance", {8}, {}, true, true},
    {"UpdateRelativePos", {2}, {}, true, true},
    {"SetFlatInPlace", {}, {}, true, false},
    {"DoNothing", {}, {}, true, false},
    {"SetMovingInPlace", {14, 16}, {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13}, false, true},
    {"GlideBetweenFacing", {4, 6, 11, 14, 16}, {1, 3, 12, 13}, false, true},
    {"Tracking", {25, 23}, {20, 21, 22, 34}, false, false},
    {"CoachTheTeam", {}, {}, true, false},
    {"CandyTracking", {34, 23}, {19, 20, 21, 22, 25}, false, false},
    {"GlideLCL", {11, 14, 16}, {0, 1, 3, 4, 5, 6, 12, 13}, false, false},
    {"FlyLCL", {13, 14}, {0, 1, 4, 6, 10, 11, 12, 16}, false, false},
};

class BehaviorClasses : public behaviourtest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        for (int id : {0, 1, 2, 3, 4, 5, 6}) {
            dromers[id] = &Add(id, id);
            SurfaceMotion* m = dromers[id]->GetMotion();
            m->surface = &g_ArenaEllipsoid;
            // The dromers stand 3 apart along x, so number 2 is at x = 6, and each gets the height
            // of the surface at its own place.
            const float x = 3.0f * static_cast<float>(id);
            m->position = Vec3{x, 1.0f, g_ArenaEllipsoid.SurfaceHeight(x, 1.0f)};
        }
    }
    void TearDown() override {
        g_GameSingletons[GameSingletons::PlanService].Destroy();
        g_GameSingletons.PortSlot(GameSingletons::BehaviorAnimationsPort).Destroy();
        SceneTest::TearDown();
    }
    RecordingOwner& D(int id = 0) { return *dromers[id]; }
    // Runs one SET_BEHAVIOR_PARAM on the behaviour as an interactor would.
    template <class... Args>
    void Param(GameBehaviorObject* b, int16_t id, Args... args) {
        // The table function is called directly, without Init and a body around it. The id picks
        // the row and is handed on as well, so it must be a valid one.
        auto instruction = in::SetBehaviorParam(id, args...);
        BehaviorParamTable[id](b->owner, instruction.get(), b, id);
    }

    RecordingOwner* dromers[7] = {};
};

TEST_F(BehaviorClasses, EveryClassIsMadeFromItsRow) {
    for (int id = 0; id < kBehaviorIdCount; ++id) {
        SCOPED_TRACE(id);
        const Expected& e = kClasses[id];
        GameBehaviorObject* b = Behavior(id, D());
        EXPECT_EQ(b->type, id);
        EXPECT_STREQ(b->name, e.name);
        EXPECT_EQ(b->owner, &D());
        EXPECT_EQ(b->motion, D().GetMotion());
        Kinds items;
        for (AgendaItem* item : b->agenda) {
            // The items fill the array from slot 0 without a gap, so the first null ends them.
            if (!item) break;
            items.push_back(item->kind);
            EXPECT_EQ(item->ownedByBehavior, 1);
            EXPECT_EQ(item->owner, &D());
            EXPECT_EQ(item->released, 0);
        }
        EXPECT_EQ(items, e.items);
        Kinds drops;
        for (int k = 0; k < kAgendaKindCount; ++k)
            if (b->dropFlags[k]) drops.push_back(k);
        if (e.all) {
            EXPECT_EQ(drops.size(), std::size_t(kAgendaKindCount));
        } else {
            EXPECT_EQ(drops, e.drops);
        }
        // Release gives the items back with the behaviour; the next Init
        // writes every flag afresh.
        std::vector<AgendaItem*> own(b->agenda, b->agenda + items.size());
        // Kind 7 is in no row's list of drops. Set by hand, the flag has to be gone after the next
        // Init, except in the classes that drop everything. The pool lends the last returned
        // first, so it is this same behaviour that comes back.
        b->dropFlags[7] = 1;
        b->Release();
        for (AgendaItem* item : own) EXPECT_EQ(item->released, 1);
        GameBehaviorObject* again = Behavior(id, D(1));
        EXPECT_EQ(again->dropFlags[7], e.all ? 1 : 0);
        EXPECT_EQ(again->owner, &D(1));
        again->Release();
    }
}

// A parameter that configures an item reaches it only in a class whose items
// stand before the body runs; elsewhere it finds none and does nothing.
TEST_F(BehaviorClasses, BodyParametersFindItemsOnlyInItemsFirstClasses) {
    for (int id = 0; id < kBehaviorIdCount; ++id) {
        SCOPED_TRACE(id);
        // All classes get the same seven parameters. 3 aims CSteerToTarget at object 2, 8 gives
        // CSteerToPosition the id 3, 6 and 5 give CSetPositionRelative the reference 4 and the
        // plan point 2, and 7 puts object 5 into CAvoidObjects. In a class without such an item
        // the body still has to run to its end.
        auto decl = in::DeclareBehavior(id, "x", in::SetBehaviorParam(3, 2), in::SetBehaviorParam(8, 3),
                                        in::SetBehaviorParam(6, 4), in::SetBehaviorParam(7, 5),
                                        in::SetBehaviorParam(4, 1), in::SetBehaviorParam(13, 6),
                                        in::SetBehaviorParam(5, 2));
        GameBehaviorObject* b = Behavior(id, D(), decl.get());
        // The casts choose the classes concerned: for a slot that is empty or holds another kind
        // of item they give null, and the check is passed over.
        if (auto* steer = dynamic_cast<CSteerToTarget*>(b->agenda[0])) {
            EXPECT_EQ(steer->target, &D(2));
        }
        if (auto* relative = dynamic_cast<CSetPositionRelative*>(b->agenda[0])) {
            EXPECT_EQ(relative->reference, &D(4));
            EXPECT_EQ(relative->targetPoint, &motion::PlanPositionEntry(2)->x);
        }
        if (auto* avoid = dynamic_cast<CAvoidObjects*>(b->agenda[0])) {
            EXPECT_EQ(avoid->avoided[0], &D(5));
        }
        if (auto* steer = dynamic_cast<CSteerToPosition*>(b->agenda[1])) {
            EXPECT_EQ(steer->targetId, 3);
        }
        b->Release();
    }
}

TEST_F(BehaviorClasses, ExtraStepsMarkTheirOwnItems) {
    GameBehaviorObject* fly = Behavior(3, D());
    GameBehaviorObject* flyLcl = Behavior(24, D());
    GameBehaviorObject* glide = Behavior(1, D());
    GameBehaviorObject* glideLcl = Behavior(23, D());
    // Fly and FlyLCL have items of the same kinds, as have Glide and GlideLCL, and only the lcl
    // mark differs. Installing them by turns, twice, shows that no mark spills over to the plain
    // class.
    for (int round = 0; round < 2; ++round) {
        fly->InstallAgenda();
        flyLcl->InstallAgenda();
    }
    EXPECT_EQ(static_cast<CProjectAndBounce*>(fly->agenda[0])->lcl, 0);
    EXPECT_EQ(static_cast<CProjectAndBounce*>(flyLcl->agenda[0])->lcl, 1);
    EXPECT_EQ(static_cast<CGlideOnSurface*>(glide->agenda[0])->lcl, 0);
    EXPECT_EQ(static_cast<CGlideOnSurface*>(glideLcl->agenda[0])->lcl, 1);
    // The list still links items of these behaviours, so it is emptied before they go back to
    // their pools.
    D().SetAgendaHead(nullptr);
    for (GameBehaviorObject* b : {fly, flyLcl, glide, glideLcl}) b->Release();
    // The goalkeepers' attitude is damped, every time the behaviour is made.
    for (int id : {3, 4, 5, 4}) {
        // Dromer 3 gives the undamped case, and 4 comes a second time after a release, so the
        // damping has to be right on a used item too.
        GameBehaviorObject* b = Behavior(18, D(id));
        EXPECT_EQ(static_cast<CSetAttitude*>(b->agenda[1])->damping, id >= 4 ? 1 : 0) << id;
        b->Release();
    }
}

TEST_F(BehaviorClasses, ActivationOverridesHandTheStoredEventAndTheControl) {
    // With fixed plans off, the common Activate hands no stored event on, so one that arrives here
    // comes from the class's own override. Fly and FlyLCL hand it on, Glide does not, and
    // OpenAndClose does so only with an animation to play.
    g_FixedPlans = false;
    // Any address other than null will do as an animation here, since only its presence matters.
    const AnimAssembly* someAnimation = reinterpret_cast<const AnimAssembly*>(this);
    const struct {
        int id;
        bool withAnimation;
        bool handed;
    } cases[] = {{1, true, false}, {3, false, true}, {24, false, true}, {7, false, false}, {7, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        GameBehaviorObject* b = Behavior(c.id, D());
        b->storedEvent = {0, 55, 3, 9};
        if (c.withAnimation) b->activateAnimation = someAnimation;
        D().notified.clear();
        b->Activate();
        EXPECT_EQ(D().notified.size(), c.handed ? 1u : 0u);
        EXPECT_EQ(D().posted.back().message, 76);
        b->Release();
    }

    // GlideToObject sets the heading angle back to 0 as it is activated; the 0.7 makes that
    // visible.
    D().GetMotion()->headingAngle = 0.7f;
    GameBehaviorObject* glide = Behavior(0, D());
    glide->Activate();
    EXPECT_EQ(D().GetMotion()->headingAngle, 0.0f);
    glide->Release();

    // Only under local control does the keyboard's dromer become the human's.
    match->controlSwitch = 1;
    GameBehaviorObject* keys = Behavior(4, D(2));
    // State 2 is not local control, so the first Activate leaves the human's dromer unset. State 1
    // is, and the second Activate sets both pointers and also clears the controlSwitch raised
    // above.
    D(2).SetControlState(2);
    keys->Activate();
    EXPECT_EQ(scene->humanDromer, nullptr);
    D(2).SetControlState(1);
    keys->Activate();
    EXPECT_EQ(scene->humanDromer, &D(2));
    EXPECT_EQ(scene->humanSelection, &D(2));
    EXPECT_EQ(match->controlSwitch, 0);
    keys->Release();
}

TEST_F(BehaviorClasses, RidingNeverArmsTheContactWithWhatItRidesOn) {
    GameBehaviorObject* ride = Behavior(5, D(6));
    CollInteractor withCarrier, withOther, off;
    MsgInteractor message;
    withCarrier.firstColObj = 2;
    withOther.firstColObj = 3;
    off.firstColObj = 2;
    // This one names the carrier too but is switched off, and arming must leave its -1 alone.
    off.SetArmed(-1);
    withCarrier.next = &withOther;
    withOther.next = &off;
    ride->collInteractors = &withCarrier;
    ride->msgInteractors = &message;
    BubbleAttach grip;
    // The attachment names dromer 2 as the carrier, the object that withCarrier reacts to. Arming
    // then skips that interactor alone, while the contact with 3 and the message interactor are
    // armed.
    grip.ownerWord = 2;
    D(6).GetMotion()->attachment = &grip;
    ride->SetInteractorsArmed(1);
    EXPECT_EQ(withCarrier.GetArmed(), 0);
    EXPECT_EQ(withOther.GetArmed(), 1);
    EXPECT_EQ(off.GetArmed(), -1);
    EXPECT_EQ(message.GetArmed(), 1);
    // Once nothing is ridden on, the same call arms the contact with 2 as well. The attachment is
    // a local, so the motion must not keep it either.
    D(6).GetMotion()->attachment = nullptr;
    ride->SetInteractorsArmed(1);
    EXPECT_EQ(withCarrier.GetArmed(), 1);
    // The interactors are locals, so they are unhooked before the behaviour is released.
    ride->collInteractors = nullptr;
    ride->msgInteractors = nullptr;
    ride->Release();
}

// The pronoun service of the plan layer: index 7 names nobody.
class PronounService : public PlanService {
public:
    // Any other index names the object of the same number, so 0xFEDC0002 stands for object 2.
    int32_t GlobalValue(uint16_t index, EngineObject*, const PlanInstruction*) override {
        return index == 7 ? -1 : index;
    }
};

TEST_F(BehaviorClasses, GlideBetweenFacingTakesItsObjectsAndFraction) {
    g_GameSingletons[GameSingletons::PlanService].Reset<PlanService>(new PronounService);
    auto* b = static_cast<BehObj_GlideBetweenFacing*>(Behavior(19, D()));
    // The operands are the objects A, B and C and then n. B comes as a pronoun, which the service
    // resolves to 2, and n = 2 becomes the fraction 0.5.
    Param(b, 0, 1, 0xFEDC0002u, 3, 2);
    EXPECT_EQ(b->objectA, &D(1));
    EXPECT_EQ(b->objectB, &D(2));
    EXPECT_EQ(b->objectC, &D(3));
    EXPECT_EQ(b->fraction, 0.5f);
    // A pronoun naming nobody changes nothing; n = 0 gives the point B itself.
    Param(b, 0, 4, 0xFEDC0007u, 5, 4);
    // One operand that names nobody refuses the whole call: A stays 1 and is not changed to 4,
    // although 4 is a valid object.
    EXPECT_EQ(b->objectA, &D(1));
    EXPECT_EQ(b->fraction, 0.5f);
    Param(b, 0, 4, 5, 6, 0);
    EXPECT_EQ(b->objectA, &D(4));
    EXPECT_EQ(b->fraction, 0.0f);
    // The wrong class is left alone; a wrong count ends the program.
    GameBehaviorObject* glide = Behavior(1, D());
    // There is nothing to compare: the call has to come back without treating a Glide as a
    // behaviour with objects A, B and C.
    Param(glide, 0, 1, 2, 3, 2);
    // The capture hands the fatal report over as text, so the test goes on after a call that has
    // three operands where four are needed.
    testsupport::ReporterCapture capture;
    EXPECT_EQ(capture.FatalOf([&] { Param(b, 0, 1, 2, 3); }),
              "Unexpected number of args in Behavior parameterization functions.");
    b->Release();
    glide->Release();
}

TEST_F(BehaviorClasses, ReArmKeepAndDropParameters) {
    GameBehaviorObject* b = Behavior(9, D());
    match->tickRate = 30.0f;
    // The operand is multiplied by tickRate / 100 and cut, not rounded: 100 gives 30, 5 gives 1.5
    // and so 1, and 3 gives 0.9 and so 0.
    const struct {
        int t;
        int reset;
    } cases[] = {{100, 30}, {5, 1}, {0, 0}, {3, 0}};
    for (const auto& c : cases) {
        Param(b, 2, c.t);
        EXPECT_EQ(b->reset, c.reset) << c.t;
    }
    Param(b, 15, 0x101);
    EXPECT_EQ(b->keep, 1);
    // The first operand is the kind and the second the flag. Watch drops 19 by its class, and this
    // takes that back.
    Param(b, 16, 19, 0);
    EXPECT_EQ(b->dropFlags[19], 0);
    // 40 and -1 lie outside the kinds 0 to 34, so no flag may be written for them. The flag of 20,
    // which the class sets, is read afterwards to see that it still stands.
    Param(b, 16, 40, 1);
    Param(b, 16, -1, 1);
    Param(b, 1, 1, 2, 3);
    EXPECT_EQ(b->dropFlags[20], 1);
    // Without the drop of kind 19 a switch to it keeps the chase item.
    AgendaItem* track = FindAgendaPool(19)->Acquire();
    track->Init(&D(), nullptr);
    // The item must count as owned: a switch without keep takes loose items out whatever the drop
    // flags say.
    track->ownedByBehavior = 1;
    track->Add();
    b->keep = 0;
    b->InstallAgenda();
    // Sorted by kind, 19 comes before the behaviour's own 21 and 23, so a chase item that was kept
    // is the head.
    EXPECT_EQ(D().GetAgendaHead(), track);
    D().SetAgendaHead(nullptr);
    track->Release();
    b->Release();
}

TEST_F(BehaviorClasses, GlidePointsByIndexCoordinatesAndObject) {
    auto* b = static_cast<BehObj_GlideToPosition*>(Behavior(11, D()));
    auto* steer = static_cast<CSteerToPosition*>(b->agenda[1]);
    Vec3* shared = motion::PlanPositionEntry(3);
    *shared = Vec3{5.0f, 6.0f, 0.0f};
    // Parameter 4 goes by the number of its operands: one is an index into the plan positions, and
    // two are x and y, for which the height is taken from the arena.
    Param(b, 4, 3);
    EXPECT_EQ(steer->point[0], 5.0f);
    EXPECT_EQ(steer->point[1], 6.0f);
    Param(b, 4, 12, -8);
    EXPECT_EQ(steer->point[0], 12.0f);
    EXPECT_EQ(steer->point[1], -8.0f);
    EXPECT_EQ(steer->point[2], motion::ArenaHeight(12.0f, -8.0f));
    // The coordinates go into the behaviour's own point as well as into the steering item, and
    // both must agree.
    EXPECT_EQ(b->targetPoint[0], 12.0f);
    EXPECT_EQ(b->targetPoint[2], steer->point[2]);
    // Four operands, or an index outside the table: nothing changes.
    Param(b, 4, 1, 2, 3);
    Param(b, 4, 10);
    Param(b, 4, -1);
    EXPECT_EQ(steer->point[0], 12.0f);
    // 102 aims the steering at object 0 and leaves the attitude's target.
    auto* attitude = static_cast<CSetAttitude*>(b->agenda[4]);
    Param(b, 8, 3);
    EXPECT_EQ(steer->targetId, 3);
    // Read after the call with 3, so the comparison shows what 102 alone does.
    const auto attitudeBefore = attitude->targetId;
    Param(b, 8, 102);
    EXPECT_EQ(steer->targetId, 0);
    EXPECT_EQ(attitude->targetId, attitudeBefore);
    D(5).GetMotion()->position = Vec3{1.0f, 2.0f, 0.0f};
    // Parameter 13 takes the point from where the named object stands, here 1 and 2.
    Param(b, 13, 5);
    EXPECT_EQ(steer->point[0], 1.0f);
    EXPECT_EQ(steer->point[1], 2.0f);
    // Nothing is compared after 60: the call only has to come back.
    Param(b, 13, 60);
    b->Release();
    // The relative-position parameters check their index and item class.
    GameBehaviorObject* relative = Behavior(15, D());
    Param(relative, 5, 10);
    EXPECT_EQ(static_cast<CSetPositionRelative*>(relative->agenda[0])->targetPoint, nullptr);
    GameBehaviorObject* avoid = Behavior(14, D());
    // Class 14 has a single item, of kind 8, and none of these three parameters is meant for it.
    // Each has to notice the wrong item class and leave it alone.
    Param(avoid, 5, 2);
    Param(avoid, 6, 2);
    Param(avoid, 3, 2);
    relative->Release();
    avoid->Release();
}

// Assemblies by index; the names the limping substitution looks for.
struct NamedAssembly {
    const char* name;
};
NamedAssembly g_assemblies[] = {
    {"AA_Skate_Std"}, {"AA_Skate_Fast"}, {"AA_LimpSkate"}, {"AA_LimpSpeed"}, {"AA_Jump"}};
// Serves assemblies by name and by index. An index outside 0 to 4 gives null, and so does an
// unknown name, by way of -1. The 5 has to match the length of g_assemblies.
struct IndexedAnimations : BehaviorAnimations {
    const AnimAssembly* FindAssembly(const char* name) override {
        return AssemblyAt(FindAssemblyIndex(name));
    }
    const char* AssemblyName(const AnimAssembly* a) override {
        return a ? reinterpret_cast<const NamedAssembly*>(a)->name : nullptr;
    }
    int FindAssemblyIndex(const char* name) override {
        for (int i = 0; i < 5; ++i)
            if (std::strcmp(g_assemblies[i].name, name) == 0) return i;
        return -1;
    }
    const AnimAssembly* AssemblyAt(int i) override {
        return i >= 0 && i < 5 ? reinterpret_cast<const AnimAssembly*>(&g_assemblies[i]) : nullptr;
    }
};

TEST_F(BehaviorClasses, AnimationParametersLimpOnlyForAnInjuredPlayingDromer) {
    InstallGamePort<BehaviorAnimations>(GameSingletons::BehaviorAnimationsPort, new IndexedAnimations);
    BehaviorAnimations& a = TheBehaviorAnimations();
    D(0).SetHealth(0.1f);
    D(4).SetHealth(0.1f);
    D(1).SetHealth(90.0f);
    // Injured, dromer 0 gets the limping form of assemblies 0 and 1, while the jump has none.
    // Dromer 4 keeps its animation at the same health, as does the healthy dromer 1. The indices 9
    // and -1 lie outside the table and leave no animation.
    const struct {
        int owner;
        int index;
        const char* expected;
    } cases[] = {{0, 1, "AA_LimpSpeed"}, {0, 0, "AA_LimpSkate"}, {0, 4, "AA_Jump"}, {4, 1, "AA_Skate_Fast"},
                 {1, 0, "AA_Skate_Std"}, {0, 9, nullptr},        {0, -1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner * 100 + c.index);
        GameBehaviorObject* b = Behavior(17, D(c.owner));
        Param(b, 9, c.index);
        EXPECT_STREQ(a.AssemblyName(b->playAnimation), c.expected);
        EXPECT_EQ(b->activateAnimation, b->playAnimation);
        // With the index as the only operand, the mode comes out as 1 and the speed as -1.
        EXPECT_EQ(b->playMode, 1);
        EXPECT_EQ(b->activateSpeed, -1.0f);
        b->Release();
    }
    GameBehaviorObject* b = Behavior(17, D(0));
    float speed = 2.5f;
    uint32_t bits;
    // The speed travels as the raw bits of a float in an integer operand. Converting the value
    // instead would turn 2.5 into 2.
    std::memcpy(&bits, &speed, sizeof bits);
    Param(b, 9, 4, bits, 3);
    EXPECT_EQ(b->playSpeed, 2.5f);
    EXPECT_EQ(b->activateMode, 3);
    // The Activate animation alone, without substitution.
    Param(b, 11, 0);
    // Dromer 0 is still injured, so parameter 9 would have made this AA_LimpSkate. The play
    // animation keeps the jump set before.
    EXPECT_STREQ(a.AssemblyName(b->activateAnimation), "AA_Skate_Std");
    EXPECT_STREQ(a.AssemblyName(b->playAnimation), "AA_Jump");
    EXPECT_EQ(b->activateMode, -1);
    // The stored event; its value is 0 without a fifth operand.
    Param(b, 12, 2, 6, 44, 9);
    EXPECT_EQ(b->storedEvent.value, 9);
    // The operands are channel, object, message and value. Left out, the value must become 0 and
    // not keep the 9 of the call before.
    Param(b, 12, 1, 3, 45);
    EXPECT_EQ(b->storedEvent.channel, 1);
    EXPECT_EQ(b->storedEvent.object, 3);
    EXPECT_EQ(b->storedEvent.message, 45);
    EXPECT_EQ(b->storedEvent.value, 0);
    // The focus of a dromer, by either slot.
    Param(b, 10, 3);
    EXPECT_EQ(D(0).focusId, 3);
    Param(b, 14, 102);
    EXPECT_EQ(D(0).focusId, 102);
    b->Release();
}

}  // namespace
