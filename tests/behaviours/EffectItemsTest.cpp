/*
 * Runs agenda items for timers, shot power, pass bar, keys, coach checks, sound and palette fades
 * against a small scene, and checks what they post, show or change. Take and Timer draw an item
 * from its pool, initialise it and put it on an owner's list; Tick then runs that list once and
 * tells whether the tick got through to its end. Port overrides swap the HUD gauges and palette
 * fades for recorders whose counts the tests read. Tests set the clock by hand before a tick, so
 * that due times can be checked to the unit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "behaviours/AgendaItemBases.h"
#include "behaviours/CCheckAI.h"
#include "behaviours/CDisplayPassBar.h"
#include "behaviours/CDisplayShotPower.h"
#include "behaviours/CDopplerSnd.h"
#include "behaviours/CMonitorKeys.h"
#include "behaviours/CPaletteEffect.h"
#include "behaviours/CPanSound.h"
#include "behaviours/CTimerActivity.h"
#include "behaviours/CUpdateShotPower.h"
#include "behaviours/EffectPorts.h"
#include "behaviours/MotionSupport.h"
#include "scene/CameraObject.h"
#include "scene/DeviceObjects.h"
#include "scene/ObjectDef.h"
#include "tests/behaviours/SceneFixture.h"
#include "tests/support/InstructionTree.h"
#include "tests/support/PortOverride.h"
#include "tests/support/ReporterCapture.h"

namespace {

using behaviourtest::RecordingOwner;
namespace in = instructions;

// Counts the ticks that reach it; stands at the end of a list.
class CountingItem : public KindAgendaItem {
public:
    explicit CountingItem(int16_t k) { kind = k; }
    // Does not forward, so the count equals how often the item in front passed the tick on.
    void Process(int32_t) override { ++ticks; }
    // Nothing to give back: the item is a local of Tick and comes from no pool.
    void Release() override {}
    int ticks = 0;
};

struct Gauges : HudGauges {
    bool Present() override { return true; }
    void SetShotPower(float percent) override { power.push_back(percent); }
    void ShowShotPower() override { ++shown; }
    int ShotPowerHeight() override { return 20; }
    void SetPassBar(int position) override { bar.push_back(position); }
    void ShowPassBar() override { ++barShown; }
    std::vector<float> power;
    std::vector<int> bar;
    int shown = 0, barShown = 0;
};

// A fade that records its life; Start answers as told.
struct Fade : PaletteEffectFade {
    // The counters are references into Fades, so they can still be read after the fade itself is
    // gone.
    Fade(int& alive, int& updates, bool starts) : alive(alive), updates(updates), starts(starts) { ++alive; }
    ~Fade() override { --alive; }
    int Start(uint32_t) override { return starts ? 1 : 0; }
    int Update() override { return ++updates; }
    int& alive;
    int& updates;
    bool starts;
};
// Stands in for the fade factory with three outcomes: range code 0 or a kind above 4 yields no
// fade, kind 4 yields one whose Start fails, and the other kinds start normally.
struct Fades : PaletteFades {
    std::unique_ptr<PaletteEffectFade> MakeFade(int kind, int rangeCode) override {
        if (rangeCode == 0 || kind > 4) return nullptr;
        return std::make_unique<Fade>(alive, updates, kind != 4);
    }
    int alive = 0, updates = 0;
};

class EffectItems : public behaviourtest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        for (int id : {0, 1, 2, 3}) dromers[id] = &Add(id, id);
    }
    void TearDown() override { SceneTest::TearDown(); }
    RecordingOwner& D(int id = 0) { return *dromers[id]; }
    template <class T>
    T* Take(EngineObject& owner) {
        // Init has to come before Add, which takes no argument and so depends on the owner that
        // Init was given.
        auto* item = static_cast<T*>(FindAgendaPool(T::kKind)->Acquire());
        item->Init(&owner, nullptr);
        item->Add();
        return item;
    }
    // The owner's list run once, with a counting item of kind 34 at its end.
    int Tick(EngineObject& owner) {
        // The counting item lives on this stack frame, so it must be off the list again before the
        // function returns.
        CountingItem last(34);
        AgendaItem* tail = owner.GetAgendaHead();
        // An empty list also gives 0, so a result of 0 means "not forwarded" only when the caller
        // knows that an item is present.
        if (!tail) return 0;
        while (tail->next) tail = tail->next;
        // Linked by hand instead of through Add, which guarantees the last place whatever order
        // Add uses.
        tail->next = &last;
        owner.GetAgendaHead()->Process(0);
        // If the items in front took themselves off during the tick, the counting item has become
        // the head; leaving it there would keep a pointer to a dead local.
        if (owner.GetAgendaHead() == &last) owner.SetAgendaHead(nullptr);
        for (AgendaItem* i = owner.GetAgendaHead(); i; i = i->next)
            if (i->next == &last) i->next = nullptr;
        return last.ticks;
    }
    // A value of -1 means that the instruction gets no value operand at all, so this helper cannot
    // build a timer that carries -1.
    CTimerActivity* Timer(int delay, int message, int target, uint32_t trigger = 0, int value = -1) {
        auto instruction = value == -1 ? in::Node(0x1A0002, delay, message, target)
                                       : in::Node(0x1A0002, delay, message, target, value);
        auto* timer = static_cast<CTimerActivity*>(FindAgendaPool(CTimerActivity::kKind)->Acquire());
        timer->InitFromInstruction(&D(), nullptr, instruction.get(), trigger);
        timer->Add();
        return timer;
    }

    RecordingOwner* dromers[4] = {};
    PortOverride<HudGauges, Gauges> gaugesPort{GameSingletons::HudGaugesPort};
    PortOverride<PaletteFades, Fades> fadesPort{GameSingletons::PaletteFadesPort};
    // Declared after the overrides because members are initialised in declaration order and these
    // references bind to the objects the overrides hold.
    Gauges& gauges = *gaugesPort;
    Fades& fades = *fadesPort;
};

// A delay unit is ten clock units: delay 5 set at 1000 is due at 1050, stays silent at exactly
// 1050 and fires at 1051. The timer forwards the tick both while waiting and when it fires, so
// Tick returns 1 each time.
TEST_F(EffectItems, ATimerFiresOnceOnTheFirstTickStrictlyAfterItsDueTime) {
    const struct {
        int delay;
        int32_t silentAt, firesAt;
    } cases[] = {{0, 1000, 1001}, {5, 1050, 1051}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        SetClock(1000);
        D(1).posted.clear();
        CTimerActivity* timer = Timer(c.delay, 61, 1);
        SetClock(c.silentAt);
        EXPECT_EQ(Tick(D()), 1);
        EXPECT_TRUE(D(1).posted.empty());
        SetClock(c.firesAt);
        EXPECT_EQ(Tick(D()), 1);
        ASSERT_EQ(D(1).posted.size(), 1u);
        EXPECT_EQ(D(1).posted[0].message, 61);
        EXPECT_EQ(timer->released, 1);
        EXPECT_EQ(D().GetAgendaHead(), nullptr);
    }
}

// The special operand is replaced by the trigger value 77, while a plain 5 is sent as it is and
// the trigger ignored. Targets 102, 5000 and -4 are none of the fixture's dromers; those timers
// must still leave the list when due. All five end within one tick, so the list has to survive
// items leaving it while it runs.
TEST_F(EffectItems, ATimerTakesTheTriggerValueAndSendsNothingToNobody) {
    SetClock(0);
    Timer(0, 62, 2, 77, static_cast<int>(motion::kMessageDataOperand));
    Timer(0, 63, 3, 77, 5);
    Timer(0, 64, 102);
    Timer(0, 65, 5000);
    Timer(0, 66, -4);
    SetClock(40);
    Tick(D());
    ASSERT_EQ(D(2).posted.size(), 1u);
    EXPECT_EQ(D(2).posted[0].value, 77);
    ASSERT_EQ(D(3).posted.size(), 1u);
    EXPECT_EQ(D(3).posted[0].value, 5);
    EXPECT_EQ(D().GetAgendaHead(), nullptr);
}

TEST_F(EffectItems, ATimerEndsWithItsBehaviourAndWhenItChasesItsTail) {
    SetClock(0);
    Timer(10, 61, 1);
    // A glide that drops no timer; its own items are not wanted here.
    GameBehaviorObject* glide = Behavior(1, D());
    // Taken by reference, so that storing null clears the behaviour's own slot; InstallAgenda then
    // has no new items to add.
    for (AgendaItem*& item : glide->agenda) {
        if (item) item->Release();
        item = nullptr;
    }
    glide->InstallAgenda();
    // The timer was due at 100, so at 500 it would have posted had the new behaviour not been
    // installed in between.
    SetClock(500);
    Tick(D());
    EXPECT_TRUE(D(1).posted.empty());
    D().SetAgendaHead(nullptr);
    glide->Release();

    testsupport::ReporterCapture capture;
    CTimerActivity* timer = Timer(10, 61, 1);
    // Makes a list of one item that leads back to itself. Process is called directly because Tick
    // would look for the tail forever.
    timer->next = timer;
    timer->Process(0);
    EXPECT_EQ(capture.Last(), "Timer Chasing Tail will be Terminated.");
    EXPECT_EQ(timer->released, 1);
    EXPECT_EQ(D().GetAgendaHead(), nullptr);
}

// Power is rating times elapsed time over 100, counted from the clock at which the updating item
// was taken: 8 * 625 / 100 = 50 at 1625 and 80 at 2000. It stops at 100, and without chargingShot
// the counter stays at 1.
TEST_F(EffectItems, ShotPowerRisesWhileChargingAndIsShown) {
    auto& camera = Add<CameraObject>(kHeadCameraId, kHeadCameraId, nullptr);
    D().ratings.values[6] = 8.0f;  // rating 5, the shot power
    scene->humanDromer = &D();
    SetClock(1000);
    auto* display = Take<CDisplayShotPower>(D());
    EXPECT_EQ(camera.shotCounter, 1);
    Take<CUpdateShotPower>(D());
    camera.viewMode = 0;
    SetClock(1625);
    EXPECT_EQ(Tick(D()), 1);
    EXPECT_EQ(camera.shotCounter, 1);
    EXPECT_EQ(camera.viewMode, 0);
    camera.chargingShot = 1;
    const struct {
        int32_t at;
        int power;
    } cases[] = {{1625, 50}, {2000, 80}, {2250, 100}, {6000, 100}};
    for (const auto& c : cases) {
        SetClock(c.at);
        Tick(D());
        EXPECT_EQ(camera.shotCounter, c.power) << c.at;
    }
    EXPECT_EQ(camera.viewMode, 2);
    // The display ran every tick, before the charge of that tick: rating 8
    // reaches 100 after 1250 ms.
    EXPECT_EQ(gauges.shown, 5);
    // The first 1 comes from the idle tick and the second from the first charging tick, which
    // shows the counter before raising it. Each later entry is likewise the power reached one tick
    // earlier.
    EXPECT_EQ(gauges.power, (std::vector<float>{1.0f, 1.0f, 50.0f, 80.0f, 100.0f}));
    display->Remove();
    D().SetAgendaHead(nullptr);
}

// With the heading along +y, a partner straight ahead gives the middle position 10, one 45 degrees
// to the right gives 20 and one 45 degrees to the left gives 0. The item sits on the camera's
// list, yet reads the human's dromer and the holder of the rok.
TEST_F(EffectItems, PassBarFollowsThePartnerOffTheHeading) {
    auto& mainCamera = Add(9, 9);
    scene->humanDromer = &D();
    auto& rok = Add(6, 6);
    BubbleAttach grip;
    grip.ownerWord = 0;
    rok.GetMotion()->attachment = &grip;
    D().GetMotion()->heading = Vec3{0.0f, 1.0f, 0.0f};
    D().GetMotion()->position = Vec3{0.0f, 0.0f, 0.0f};
    Take<CDisplayPassBar>(mainCamera);
    const struct {
        float x, y;
        int bar;
    } cases[] = {{0.0f, 5.0f, 10}, {5.0f, 5.0f, 20}, {-5.0f, 5.0f, 0}};
    for (const auto& c : cases) {
        D(2).GetMotion()->position = Vec3{c.x, c.y, 0.0f};
        EXPECT_EQ(Tick(mainCamera), 1);
        ASSERT_FALSE(gauges.bar.empty());
        EXPECT_NEAR(gauges.bar.back(), c.bar, 1) << c.x;
    }
    // Not the human's dromer holding it: nothing shown.
    const std::size_t shown = gauges.bar.size();
    grip.ownerWord = 1;
    Tick(mainCamera);
    EXPECT_EQ(gauges.bar.size(), shown);
    // The grip is a local while the rok belongs to the scene, so the pointer is cleared before the
    // grip goes out of scope.
    rok.GetMotion()->attachment = nullptr;
    mainCamera.SetAgendaHead(nullptr);
}

// Taking the item already copies the held keys, before any tick. Of 0x10009 only the low part 0x9
// is left after the tick, in the motion and in the keyboard alike, and the previous flags then
// match the new ones instead of the earlier 0x5.
TEST_F(EffectItems, KeyMonitorSteersByTheHeldKeys) {
    auto& keyboard = Add<KeyboardDeviceObj>(86, 86, nullptr);
    keyboard.SetHeldKeys(0x5);
    auto* keys = Take<CMonitorKeys>(D());
    SurfaceMotion& m = *D().GetMotion();
    EXPECT_EQ(m.controlFlags, 0x5);
    EXPECT_EQ(m.previousControlFlags, 0);
    keyboard.SetHeldKeys(0x10009);
    EXPECT_EQ(Tick(D()), 1);
    EXPECT_EQ(m.controlFlags, 0x9);
    EXPECT_EQ(m.previousControlFlags, 0x9);
    EXPECT_EQ(keyboard.GetHeldKeys(), 0x9u);
    keys->Remove();
}

// The same item behaves differently by owner: on object 93 it swallows the tick, on a dromer it
// passes it on.
TEST_F(EffectItems, TheCoachChecksEndTheirListAndOthersForward) {
    auto& second = Add(93, 93);
    Take<CCheckAI>(second);
    EXPECT_EQ(Tick(second), 0);
    second.SetAgendaHead(nullptr);
    Take<CCheckAI>(D());
    EXPECT_EQ(Tick(D()), 1);
}

// The panner still forwards on the tick in which it releases itself, so items behind it lose
// nothing.
TEST_F(EffectItems, SoundItemsForwardAndThePannerEndsAfterOneTick) {
    auto* pan = Take<CPanSound>(D());
    Take<CDopplerSnd>(D(1));
    EXPECT_EQ(Tick(D()), 1);
    EXPECT_EQ(pan->released, 1);
    EXPECT_EQ(D().GetAgendaHead(), nullptr);
    EXPECT_EQ(Tick(D(1)), 1);
}

// Started at 1000 for 100, the first effect still updates at 1100 and is released at 1101; the
// second, with 300, runs on. Both share one update counter, hence 2 after a single tick.
TEST_F(EffectItems, PaletteEffectsRunSideBySideUntilTheirEndTime) {
    SetClock(1000);
    auto* first = static_cast<CPaletteEffect*>(FindAgendaPool(CPaletteEffect::kKind)->Acquire());
    first->Init(&D(), nullptr);
    EXPECT_EQ(first->ownedByBehavior, 1);
    EXPECT_EQ(first->Start(1, 12, 0xFF, 100), 1);
    first->Add();
    auto* second = static_cast<CPaletteEffect*>(FindAgendaPool(CPaletteEffect::kKind)->Acquire());
    second->Init(&D(), nullptr);
    EXPECT_EQ(second->Start(2, 13, 0xFF00, 300), 1);
    second->Add();
    EXPECT_EQ(fades.alive, 2);
    // A kind or range that names no fade leaves the running one; one that
    // cannot take its range is dropped.
    EXPECT_EQ(second->Start(9, 13, 0, 10), 0);
    EXPECT_EQ(second->Start(1, 0, 0, 10), 0);
    EXPECT_NE(second->fade, nullptr);
    EXPECT_EQ(second->Start(4, 13, 0, 10), 0);
    EXPECT_EQ(second->fade, nullptr);
    EXPECT_EQ(fades.alive, 1);
    EXPECT_EQ(second->Start(2, 13, 0xFF00, 300), 1);

    SetClock(1100);
    Tick(D());
    EXPECT_EQ(fades.updates, 2);
    EXPECT_EQ(fades.alive, 2);
    SetClock(1101);
    Tick(D());
    EXPECT_EQ(first->released, 1);
    EXPECT_EQ(fades.alive, 1);
    // A behaviour that drops every kind takes the effect out without ending it.
    GameBehaviorObject* still = Behavior(6, D());
    still->InstallAgenda();
    EXPECT_EQ(D().GetAgendaHead(), nullptr);
    EXPECT_EQ(second->released, 0);
    EXPECT_EQ(fades.alive, 1);
    // Being off the list did not destroy the fade; releasing the item does.
    second->Release();
    EXPECT_EQ(fades.alive, 0);
    still->Release();
}

}  // namespace
