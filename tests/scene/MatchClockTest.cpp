/*
 * Drives the shared Match through its period clock and checks what follows: countdown sounds,
 * period-end broadcasts, pauses, restarts, the play-field reset and the stored settings. Running
 * builds an empty scene with a listening object and starts the clock; TickAt then sets the fixed
 * clock and calls MatchTick. Results come back through globals, the recorded sounds and
 * deliveries, and the test port. Tests that build several scenes destroy each one and its handlers
 * before the next.
 */
#include <functional>
#include <vector>

#include "app/core/IniFile.h"
#include "scene/ArenaObjects.h"
#include "scene/CameraObject.h"
#include "scene/GauntletLadder.h"
#include "scene/Match.h"
#include "scene/MatchPort.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

// The port writes here and the tests read it. The list is static and so outlives each test, which
// is why SetUp empties it.
std::vector<int>& Sounds() {
    static std::vector<int> sounds;
    return sounds;
}

// Records the sounds and the priorities asked for; the health tests answer
// what the test sets.
class TestMatchPort : public InertMatchPort {
public:
    void PlaySound(int index) override { Sounds().push_back(index); }
    // An unset std::function converts to false, so a side counts as not nearly out until a test
    // supplies an answer; the check also avoids calling an empty function, which would throw.
    bool AllPlayersNearlyOut(const Sceneman&, int side) override { return nearlyOut && nearlyOut(side); }
    bool AllPlayersKnockedOut(const Sceneman&, int side) override { return knockedOut && knockedOut(side); }
    void SetHighPriority(bool high) override { priorities.push_back(high); }
    std::function<bool(int side)> nearlyOut, knockedOut;
    std::vector<bool> priorities;
};

class CountingCamera : public CameraObject {
public:
    using CameraObject::CameraObject;
    void ViewIt() override { ++views; }
    int views = 0;
};

// A scene with a running period clock, a period of 60 s and a recorder of the
// sounds and of the two period-end broadcasts.
class MatchClockTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Sounds().clear();
        port = new TestMatchPort;
        InstallGamePort<MatchPort>(GameSingletons::MatchPort, port);
        g_AppContext.appState = kAppStateMatch;
        g_TournamentMode = 0;
    }
    void TearDown() override {
        g_AppContext.appState = kAppStateLobby;
        g_PreviousAppState = 0;
        SceneTest::TearDown();
    }

    Sceneman& Running(int periodLength = 60000) {
        Sceneman& scene = MakeEmptyScene();
        TheMatch()->SetPeriodLength(periodLength);
        listener = &AddTestObject(scene, 30);
        for (int id : {135, 136}) {
            handlers.push_back(std::make_unique<RecordingHandler>(listener, id));
            listener->AddMessageHandler(handlers.back().get());
        }
        TheMatch()->SetMatchState(1);
        scene.BroadcastSceneMessage(91, 0, 23);
        // Message 0 sets the clock running. RestartPlay leaves the clock stopped, so tests that
        // play on after it send this message again.
        scene.BroadcastSceneMessage(0, 0, 23);
        return scene;
    }

    // Ticks with the fixed clock moved to t ms after the clock started.
    void TickAt(Sceneman& scene, int32_t t) {
        // 1000 is the fixed clock's value when the first scene starts its clock: t = 50000 sets it
        // to 51000, which leaves 10 s of a 60 s period.
        g_FixedClockMs = 1000 + t;
        TheMatch()->MatchTick();
    }

    std::vector<int> PeriodEnds() const {
        std::vector<int> ids;
        for (const Delivery& d : Deliveries())
            if (d.message == 135 || d.message == 136) ids.push_back(d.message);
        return ids;
    }

    TestObject* listener = nullptr;
    std::vector<std::unique_ptr<RecordingHandler>> handlers;
    TestMatchPort* port = nullptr;
};

TEST_F(MatchClockTest, CountdownSoundsAtTenThenEightAndBelow) {
    Sceneman& scene = Running();
    std::vector<int> soundTimes;
    // Steps of 100 ms catch the edges: 51000 leaves exactly 9 s, which is not below 9, and 54000
    // leaves 6 s, already announced at 53100 with 6.9 s left, so neither plays a sound.
    for (int32_t t = 49000; t <= 54000; t += 100) {
        const size_t before = Sounds().size();
        TickAt(scene, t);
        if (Sounds().size() > before) soundTimes.push_back(t);
    }
    for (int s : Sounds()) EXPECT_EQ(s, 331);
    // 10 s left at 50 s, then each time the whole seconds left drop below the
    // last announced one, starting from 9: 8.9 s left is second 8.
    EXPECT_EQ(soundTimes, (std::vector<int>{50000, 51100, 52100, 53100}));
}

TEST_F(MatchClockTest, PeriodEndsBroadcastOnceAndTheGraceDependsOnThePeriod) {
    struct Case {
        int period;
        int message;
        int32_t grace;
    };
    for (const Case c : {Case{1, 135, 10000}, Case{2, 135, 10000}, Case{3, 136, 30000}}) {
        SCOPED_TRACE(c.period);
        Sceneman& scene = Running();
        Deliveries().clear();
        for (int p = 1; p < c.period; ++p) {
            // Step through earlier periods with the real flow: end, grace, restart.
            g_AppContext.appState = kAppStateMatch;
            // TickAt adds 1000, so base turns the clock's present value into an offset. If the
            // clock stands at 71000, base is 70000, and base + 60000 puts the clock at 131000, one
            // full period later.
            const int32_t base = g_FixedClockMs - 1000;
            TickAt(scene, base + 60000);
            TickAt(scene, base + 60000 + (p < 3 ? 10000 : 30000));
            ASSERT_EQ(TheMatch()->GetPeriod(), p + 1);
            TheMatch()->RestartPlay();
            scene.BroadcastSceneMessage(0, 0, 23);
            Deliveries().clear();
        }
        g_AppContext.appState = kAppStateMatch;
        const int32_t base = g_FixedClockMs - 1000;
        // One millisecond short of the period nothing is sent; the tick at 60000 sends the
        // message, and the one at 60100, already in the grace, must not send it again.
        TickAt(scene, base + 59999);
        EXPECT_TRUE(PeriodEnds().empty());
        TickAt(scene, base + 60000);
        TickAt(scene, base + 60100);
        EXPECT_EQ(PeriodEnds(), std::vector<int>{c.message});
        EXPECT_EQ(TheMatch()->GetClockState(), 0);
        // The grace counts from the end of the period: its last millisecond still shows the old
        // period and app state, and the next one moves both on.
        TickAt(scene, base + 60000 + c.grace - 1);
        EXPECT_EQ(TheMatch()->GetPeriod(), c.period);
        EXPECT_EQ(g_AppContext.appState, kAppStateMatch);
        TickAt(scene, base + 60000 + c.grace);
        EXPECT_EQ(TheMatch()->GetPeriod(), c.period + 1);
        EXPECT_EQ(g_AppContext.appState, 17);
        EXPECT_EQ(g_PreviousAppState, kAppStateMatch);
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        handlers.clear();
    }
}

TEST_F(MatchClockTest, ATournamentPausesAfterEachPeriodAndTheLadderJudgesTheEnd) {
    g_TournamentMode = 1;
    Sceneman& scene = Running();
    // A position other than 0 is needed here, or the drop to 0 after the third period would not
    // show.
    SetLadderPosition(3);
    for (int period = 1; period <= 3; ++period) {
        const int32_t base = g_FixedClockMs - 1000;
        g_AppContext.appState = kAppStateMatch;
        TickAt(scene, base + 60000);
        TickAt(scene, base + 60000 + (period < 3 ? 10000 : 30000));
        EXPECT_EQ(TheMatch()->GetPeriod(), period + 1);
        EXPECT_EQ(TheMatch()->GetMatchState(), 2) << "paused between periods";
        EXPECT_EQ(GetLadderPosition(), period < 3 ? 3 : 0) << "a 0-0 match is lost at its end";
        // The tournament pause leaves match state 2, in which the period clock stands still, so it
        // is lifted before play restarts.
        TheMatch()->TogglePause();
        TheMatch()->RestartPlay();
        scene.BroadcastSceneMessage(0, 0, 23);
    }
    g_TournamentMode = 0;
}

TEST_F(MatchClockTest, LastScoringSideAtPeriodEnd) {
    struct Case {
        int home, away, side;
    };
    // Side 0 is the home side and 1 the away side. Home must be ahead to be named: 3-1 gives 0,
    // while 0-1 and the tie 2-2 give 1.
    for (const Case c : {Case{2, 2, 1}, Case{0, 1, 1}, Case{3, 1, 0}}) {
        // TickAt is given plain offsets here, so each case starts its clock at 1000 again; the
        // previous one left it at 61000.
        g_FixedClockMs = 1000;
        Sceneman& scene = Running();
        TheMatch()->SetHomeScore(c.home);
        TheMatch()->SetAwayScore(c.away);
        TickAt(scene, 60000);
        EXPECT_EQ(g_LastScoringSide, c.side) << c.home << "-" << c.away;
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        handlers.clear();
    }
}

TEST_F(MatchClockTest, PauseFreezesThePeriodClockAndOnlyTheMainCameraMoves) {
    Sceneman& scene = Running();
    ObjectDef def = NullDef("camera", 6);
    auto camera = std::make_unique<CountingCamera>(9, &def);
    CountingCamera& main = *camera;
    scene.RegisterObject(9, std::move(camera));
    scene.ActivateObject(9);
    TickAt(scene, 5000);
    const int ticksBefore = listener->plan.ticks;
    const int32_t elapsed = TheMatch()->GetClockStopTime() - TheMatch()->GetPeriodStart();
    EXPECT_EQ(TheMatch()->TogglePause(), 2);
    // Ticks at 5100, 6100 and so on up to 49100 make 45, one view each. The total also says that
    // the unpaused tick at 5000 added none.
    for (int32_t t = 5100; t < 50000; t += 1000) TickAt(scene, t);
    EXPECT_EQ(listener->plan.ticks, ticksBefore);
    EXPECT_EQ(main.views, 45);
    // The clock is moved without a tick, so that the pause ends at 50000 and not at the last
    // tick's 49100.
    g_FixedClockMs = 1000 + 50000;
    EXPECT_EQ(TheMatch()->TogglePause(), 1);
    // The time paused does not count.
    TickAt(scene, 50000);
    EXPECT_EQ(TheMatch()->GetClockStopTime() - TheMatch()->GetPeriodStart(), elapsed);
    TickAt(scene, 51000);
    EXPECT_EQ(TheMatch()->GetClockStopTime() - TheMatch()->GetPeriodStart(), elapsed + 1000);
    EXPECT_GT(listener->plan.ticks, ticksBefore);
}

TEST_F(MatchClockTest, ANearlyOutSideEndsThePeriodEarlyAndAKnockedOutSideEndsTheMatch) {
    Sceneman& scene = Running();
    scene.BroadcastSceneMessage(7, 0, 23);  // the clock stops
    port->nearlyOut = [](int side) { return side == 1; };
    port->knockedOut = [](int side) { return side == 1; };
    // The first tick only notes the early end and jumps from period 1 to 3. The next one sends
    // 136, the message of the third period's end, although the stopped clock has not reached 60 s.
    TickAt(scene, 2000);
    EXPECT_TRUE(TheMatch()->IsEarlyEnd());
    EXPECT_EQ(TheMatch()->GetPeriod(), 3);
    EXPECT_TRUE(PeriodEnds().empty());
    TickAt(scene, 2100);
    EXPECT_EQ(PeriodEnds(), std::vector<int>{136});
    // Side 1 is out, so side 0 is expected, though the test sets no score.
    EXPECT_EQ(g_LastScoringSide, 0);
}

TEST_F(MatchClockTest, RestartInTheFirstPeriodResetsScoresAndTheClock) {
    Sceneman& scene = Running();
    TheMatch()->SetHomeScore(4);
    TheMatch()->SetEarlyEnd(true);
    TickAt(scene, 59000);
    EXPECT_TRUE(TheMatch()->IsCountdownRunning());
    TheMatch()->RestartPlay();
    EXPECT_EQ(TheMatch()->GetHomeScore(), 0);
    EXPECT_EQ(TheMatch()->GetAwayScore(), 0);
    EXPECT_EQ(g_LastScoringSide, -1);
    EXPECT_FALSE(TheMatch()->IsEarlyEnd());
    EXPECT_FALSE(TheMatch()->IsCountdownRunning());
    EXPECT_EQ(TheMatch()->GetClockState(), 0);
    // The new start is the present clock: the tick at 59000 put it at 1000 + 59000 = 60000. That
    // this equals the period length is a coincidence.
    EXPECT_EQ(TheMatch()->GetPeriodStart(), 60000);
}

// A plan that records the behaviours it was switched to.
class SwitchRecordingPlan : public PlanRuntime {
public:
    void SwitchBehavior(int n) override { switched.push_back(n); }
    std::vector<int> switched;
};

// An object of the given kind, running a recording plan when asked to.
template <class Base>
class Planned : public Base {
public:
    Planned(int id, ObjectDef* def, bool withPlan) : Base(id, def) {
        // The members are built before this body runs, so the address is that of a finished plan.
        // Without withPlan the plan stays unattached and its list must remain empty.
        if (withPlan) this->currentPlan = &plan;
    }
    SwitchRecordingPlan plan;
};

TEST_F(MatchClockTest, ResetPlayFieldFreesTheRokAndTheWeaponsAndRewindsTheirPlans) {
    Sceneman& scene = Running();
    // Only its address matters: an attachment still equal to &holder was not touched.
    const BubbleAttach holder{};
    struct Case {
        int id;
        bool hasPlan;
        bool attachmentCleared;
        std::vector<int> switched;
    };
    // The rok's plan runs on; the weapons and the randomizer start over.
    const Case cases[] = {
        {6, true, true, {}}, {54, true, true, {0}}, {55, false, true, {}}, {80, true, false, {0}}};
    std::vector<const SwitchRecordingPlan*> plans;
    RokObject* rok = nullptr;
    for (const Case& c : cases) {
        ObjectDef def = NullDef("object", c.id == 6 ? 2 : c.id == 80 ? 13 : 26);
        std::unique_ptr<EngineObject> made;
        if (c.id == 6) {
            auto r = std::make_unique<Planned<RokObject>>(c.id, &def, c.hasPlan);
            rok = r.get();
            plans.push_back(&r->plan);
            made = std::move(r);
        } else if (c.id == 80) {
            auto o = std::make_unique<Planned<EngineObject>>(c.id, &def, c.hasPlan);
            plans.push_back(&o->plan);
            made = std::move(o);
        } else {
            auto w = std::make_unique<Planned<WeaponObject>>(c.id, &def, c.hasPlan);
            plans.push_back(&w->plan);
            made = std::move(w);
        }
        made->GetMotion()->attachment = &holder;
        scene.RegisterObject(c.id, std::move(made));
        scene.ActivateObject(c.id);
    }
    rok->multiplierLevel = 4;
    rok->carried = 1;

    TheMatch()->ResetPlayField();

    EXPECT_EQ(rok->multiplierLevel, 0);
    // Without an arena rok to take, the rok keeps its carrier's model.
    EXPECT_EQ(rok->carried, 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(scene.GetObject(c.id)->GetMotion()->attachment, c.attachmentCleared ? nullptr : &holder);
        EXPECT_EQ(plans[i]->switched, c.switched);
    }
}

TEST_F(MatchClockTest, ResetPlayFieldUnsetsOnlyTheFirstOptionalValueOfEachDromer) {
    Sceneman& scene = Running();
    std::vector<PlayerObject*> dromers;
    for (int id = 0; id < 4; ++id) {
        ObjectDef def = NullDef("dromer", 1);
        auto made = std::make_unique<PlayerObject>(id, &def);
        // Every slot starts with its flag set, and dromer 2, say, holds 12 in each. After the
        // reset its slot 0 has the flag 0 but still the value 12.
        for (auto& v : made->optionalValues) v = {id + 10, 1};
        dromers.push_back(made.get());
        scene.RegisterObject(id, std::move(made));
        scene.ActivateObject(id);
    }
    TheMatch()->ResetPlayField();
    for (PlayerObject* dromer : dromers) {
        SCOPED_TRACE(dromer->GetId());
        EXPECT_EQ(dromer->optionalValues[0].set, 0);
        for (int k = 1; k < 4; ++k) EXPECT_EQ(dromer->optionalValues[k].set, 1);
        EXPECT_EQ(dromer->optionalValues[0].value, dromer->GetId() + 10) << "only the flag";
    }
}

TEST_F(MatchClockTest, PauseLowersTheThreadPriorityAndResumeRaisesIt) {
    Running();
    TheMatch()->TogglePause();
    TheMatch()->TogglePause();
    // SetMatchPaused with 5 asks for no priority, so the list stays at the two entries of the
    // toggles.
    TheMatch()->SetMatchPaused(5);
    EXPECT_EQ(port->priorities, (std::vector<bool>{false, true}));
}

TEST_F(MatchClockTest, SettingsAreClampedAndWritten) {
    MakeEmptyScene();
    struct Case {
        int asked, stored;
    };
    for (const Case c : {Case{9, 6}, Case{-3, 0}, Case{4, 4}}) {
        TheMatch()->SetScreenSize(c.asked);
        EXPECT_EQ(TheMatch()->GetScreenSize(), c.stored);
        // The default of -1 lies outside the range 0 to 6, so a size that was never written cannot
        // pass.
        EXPECT_EQ(ReadIniInt("Options", "ScreenSize", -1), c.stored);
    }
    TheMatch()->SetAttackMode(7);
    EXPECT_EQ(TheMatch()->GetAttackMode(), 1);
    EXPECT_EQ(ReadIniInt("Options", "AttackMode", -1), 1);
    TheMatch()->SetTeammateMode(0);
    EXPECT_EQ(ReadIniInt("Options", "TeammateMode", -1), 0);
    TheMatch()->SetPeriodLength(90000);
    EXPECT_EQ(ReadIniInt("Options", "PeriodLength", -1), 90000);
}

TEST_F(MatchClockTest, TheMatchOutlivesANewScene) {
    Running();
    TheMatch()->SetHomeScore(3);
    // The period ends at this tick, and the scene is replaced during its grace. The tick at 71000,
    // 10 s later, must still finish the period, so neither the score nor the grace may depend on
    // the old scene.
    TickAt(*TheSceneman(), 61000);
    ASSERT_EQ(TheMatch()->GetClockState(), 0);
    handlers.clear();
    g_GameSingletons[GameSingletons::Sceneman].Reset(new Sceneman);
    TickAt(*TheSceneman(), 71000);
    EXPECT_EQ(TheMatch()->GetHomeScore(), 3);
    EXPECT_EQ(TheMatch()->GetPeriod(), 2);
    EXPECT_EQ(g_AppContext.appState, kAppStateJumbotron);
}

TEST_F(MatchClockTest, StartMatchWithoutTeamsIsFatal) {
    MakeEmptyScene();
    EXPECT_EQ(FatalOf([&] { TheMatch()->StartMatch(); }), "Home team or Away Team not Assigned!");
}

}  // namespace
