/*
 * Drives the scene manager and the match with small test objects whose ticks, message handlers and
 * interactors record what reaches them. Activation order fixes the active list, posted messages
 * wait in a queue until they are dispatched, and a match tick runs objects, interactors and
 * messages in turn. Other tests load the sample arena and teams and check which objects and
 * collision entries appear or vanish. The delivery log, the fixed clock and the singleton slots
 * are shared state, so tests that run several cases end each scene before building the next.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "geometry/RandomStream.h"
#include "scene/GameConfig.h"
#include "scene/Match.h"
#include "scene/PlayerObject.h"
#include "scene/SurfaceMotion.h"
#include "tests/scene/SceneFixture.h"

using namespace scenetest;

namespace {

using ScenemanTest = SceneTest;

// Keeps the order of the active list, which is what the order tests compare.
std::vector<int> ActiveIds(const Sceneman& scene) {
    std::vector<int> ids;
    for (int i = 0; i < scene.GetActiveCount(); ++i) ids.push_back(scene.GetActive(i)->GetId());
    return ids;
}

TEST_F(ScenemanTest, ActiveListOrder) {
    struct Activation {
        int id;
        int typeCode;
    };
    struct Case {
        const char* label;
        std::vector<Activation> activations;
        std::vector<int> order;
    };
    // Types 6 and 13 are appended. In the last case six objects are listed before dromer 3 goes to
    // index 4, then 1 to index 2, 0 to index 1 and 2 to index 3. Each insertion pushes back what
    // stands behind it, so 1 ends up after 2. In id order, each dromer lands directly behind the
    // one before.
    const int kDev = 20, kPad = 21, kDromer = 1, kOther = 13;
    const Case cases[] = {
        {"the latest device goes to the very front",
         {{23, kOther}, {9, 6}, {86, kDev}, {87, kPad}},
         {87, 86, 23, 9}},
        {"a dromer is appended while the list holds five or fewer",
         {{86, kDev}, {23, kOther}, {24, kOther}, {9, 6}, {25, 6}, {0, kDromer}},
         {86, 23, 24, 9, 25, 0}},
        {"a dromer goes to id + 1 once the list holds more than five",
         {{86, kDev}, {23, kOther}, {24, kOther}, {9, 6}, {25, 6}, {26, kOther}, {2, kDromer}},
         {86, 23, 24, 2, 9, 25, 26}},
        {"dromers activated in id order line up behind one device",
         {{86, kDev},
          {23, kOther},
          {24, kOther},
          {9, 6},
          {25, 6},
          {26, kOther},
          {0, kDromer},
          {1, kDromer},
          {2, kDromer},
          {3, kDromer}},
         {86, 0, 1, 2, 3, 23, 24, 9, 25, 26}},
        {"out of id order they do not",
         {{86, kDev},
          {23, kOther},
          {24, kOther},
          {9, 6},
          {25, 6},
          {26, kOther},
          {3, kDromer},
          {1, kDromer},
          {0, kDromer},
          {2, kDromer}},
         {86, 0, 23, 2, 1, 24, 9, 3, 25, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sceneman& scene = MakeEmptyScene();
        for (const Activation& a : c.activations) AddTestObject(scene, a.id, a.typeCode);
        EXPECT_EQ(ActiveIds(scene), c.order);
        // A second activation changes nothing.
        EXPECT_FALSE(scene.ActivateObject(c.activations[0].id));
        // MakeScene constructs the new scene before it replaces the one in the slot, so without
        // this two scenes would exist for a moment.
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
    }
}

TEST_F(ScenemanTest, DromeIsRegisteredButNeverActive) {
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    ASSERT_NE(scene.GetObject(10), nullptr);
    const std::vector<int> active = ActiveIds(scene);
    EXPECT_EQ(std::count(active.begin(), active.end(), 10), 0);
    // Object 10 is the one registered object that is missing from the active list.
    EXPECT_EQ(scene.GetActiveCount(), scene.GetObjectCount() - 1);
    EXPECT_EQ(active.front(), 86);  // the keyboard
    EXPECT_TRUE(scene.RemoveFromActiveList(6));
    // The second removal finds nothing and says so.
    EXPECT_FALSE(scene.RemoveFromActiveList(6));
}

TEST_F(ScenemanTest, MessagesAreDeliveredInPostingOrderIncludingThosePostedDuringDelivery) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& a = AddTestObject(scene, 30);
    TestObject& b = AddTestObject(scene, 31);
    // Delivering message 5 queues 7 behind the waiting 6, and delivering 7 queues 8. A single
    // dispatch must therefore go on until it has reached messages that did not exist when it
    // began.
    RecordingHandler a5(&a, 5, [&](int) { b.PostMessageFrom(7, 3, 30); });
    RecordingHandler b6(&b, 6);
    RecordingHandler b7(&b, 7, [&](int) { a.PostMessageFrom(8, 4, 31); });
    RecordingHandler a8(&a, 8);
    a.AddMessageHandler(&a5);
    a.AddMessageHandler(&a8);
    b.AddMessageHandler(&b6);
    b.AddMessageHandler(&b7);
    a.PostMessageFrom(5, 1, 31);
    b.PostMessageSimple(6, 2);
    a.PostMessageSimple(99, 0);  // no handler: never queued
    EXPECT_EQ(scene.GetQueuedMessageCount(), 2);
    scene.DispatchSceneMessages();
    // Each row is target, message, value and sender. Message 6 was posted without naming a sender
    // and arrives with 102.
    const std::vector<std::vector<int>> expected = {
        {30, 5, 1, 31}, {31, 6, 2, 102}, {31, 7, 3, 30}, {30, 8, 4, 31}};
    ASSERT_EQ(Deliveries().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Delivery& d = Deliveries()[i];
        EXPECT_EQ((std::vector<int>{d.target, d.message, d.value, d.sender}), expected[i]) << i;
    }
    scene.ClearMessagesToProcess();
    EXPECT_EQ(scene.GetQueuedMessageCount(), 0);
}

TEST_F(ScenemanTest, QueueHoldsAtMost1023Messages) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& a = AddTestObject(scene, 30);
    RecordingHandler h(&a, 1);
    a.AddMessageHandler(&h);
    // Exactly fills the queue. The next post must be fatal and must leave the count as it is.
    for (int i = 0; i < kMaxQueuedMessages; ++i) a.PostMessageSimple(1, i);
    EXPECT_EQ(scene.GetQueuedMessageCount(), 1023);
    EXPECT_EQ(FatalOf([&] { a.PostMessageSimple(1, 0); }),
              "Overflow of Sceneman MessagesToProcess array for model Object 30");
    EXPECT_EQ(scene.GetQueuedMessageCount(), 1023);
}

TEST_F(ScenemanTest, AHandlerThatKeepsPostingOverflowsWithinOneDispatch) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& a = AddTestObject(scene, 30);
    // Every delivery posts its successor, so the queue gains an entry for each one it delivers and
    // the dispatch would not end by itself.
    RecordingHandler h(&a, 1, [&](int v) { a.PostMessageSimple(1, v + 1); });
    a.AddMessageHandler(&h);
    a.PostMessageSimple(1, 0);
    EXPECT_EQ(FatalOf([&] { scene.DispatchSceneMessages(); }),
              "Overflow of Sceneman MessagesToProcess array for model Object 30");
    // Delivered messages keep their places during a dispatch. The first post and those made by
    // 1022 deliveries fill the 1023 places, and the post made by delivery 1023 overflows. The
    // handler logs before it acts, so that delivery is counted too.
    EXPECT_EQ(Deliveries().size(), 1023u);
}

TEST_F(ScenemanTest, MessageIdsOutsideTheTableAreIgnored) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& a = AddTestObject(scene, 30);
    // Adding a handler with such an id is no error, but it can never be looked up.
    RecordingHandler outside(&a, 142);
    RecordingHandler negative(&a, -5);
    a.AddMessageHandler(&outside);
    a.AddMessageHandler(&negative);
    EXPECT_EQ(a.GetMessageHandler(142), nullptr);
    for (int id : {-1, 142, 1000}) {
        a.PostMessageSimple(id, 0);
        // DeliverMessage hands the message over at once without the queue, so the id has to be
        // checked on this path as well.
        a.DeliverMessage(id, 0, 0xFFFF, 102, 1);
    }
    EXPECT_EQ(scene.GetQueuedMessageCount(), 0);
    EXPECT_TRUE(Deliveries().empty());
}

TEST_F(ScenemanTest, MessageHandlerTable) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& a = AddTestObject(scene, 30);
    std::vector<std::unique_ptr<RecordingHandler>> handlers;
    for (int i = 0; i < 49; ++i) {
        // The 49 handlers share ids 0, 1 and 2 and still fill the table, so the limit counts
        // handlers and not distinct ids.
        handlers.push_back(std::make_unique<RecordingHandler>(&a, i % 3));
        a.AddMessageHandler(handlers.back().get());
    }
    // The latest handler of an id takes it over.
    EXPECT_EQ(a.GetMessageHandler(0), handlers[48].get());
    // Slots are numbered from 1: the handler at index 48 sits in slot 49.
    EXPECT_EQ(handlers[48]->handlerSlot, 49);
    RecordingHandler fiftieth(&a, 4);
    EXPECT_EQ(FatalOf([&] { a.AddMessageHandler(&fiftieth); }),
              "Too many scene message handlers on one object!");
    // A handler that is never re-armed receives nothing.
    handlers[47]->armed = -1;  // id 2
    // Index 47 was the last handler added for id 2. Earlier ones for that id, such as index 44,
    // are still armed but do not step in for it.
    a.DeliverMessage(2, 0, 0xFFFF, 102, 0);
    a.DeliverMessage(1, 9, 0xFFFF, 102, 0);
    ASSERT_EQ(Deliveries().size(), 1u);
    EXPECT_EQ(Deliveries()[0].value, 9);
    a.ClearMessageHandlers();
    EXPECT_EQ(a.GetMessageHandler(1), nullptr);
}

TEST_F(ScenemanTest, BroadcastSkipsItsSender) {
    // 31 is one of the three objects and must be left out. 102 belongs to none of them, so all
    // three are reached.
    for (int sender : {31, 102}) {
        Sceneman& scene = MakeEmptyScene();
        std::vector<std::unique_ptr<RecordingHandler>> handlers;
        for (int id : {30, 31, 32}) {
            TestObject& o = AddTestObject(scene, id);
            handlers.push_back(std::make_unique<RecordingHandler>(&o, 40));
            o.AddMessageHandler(handlers.back().get());
        }
        // The log outlives the scene, so the deliveries of the round before have to go.
        Deliveries().clear();
        scene.BroadcastSceneMessage(40, 6, sender);
        scene.DispatchSceneMessages();
        std::vector<int> reached;
        for (const Delivery& d : Deliveries()) {
            reached.push_back(d.target);
            EXPECT_EQ(d.sender, sender);
            EXPECT_EQ(d.value, 6);
        }
        EXPECT_EQ(reached, sender == 31 ? std::vector<int>({30, 32}) : std::vector<int>({30, 31, 32}));
        // The handlers are freed at the end of the loop body, after the objects that point to
        // them.
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
    }
}

// Message 91 resets the period to the current time and leaves the clock stopped, 0 starts it and 7
// stops it.
TEST_F(ScenemanTest, BroadcastsStopRestartAndResetThePeriodClock) {
    Sceneman& scene = MakeEmptyScene();
    g_FixedClockMs = 1000;
    scene.BroadcastSceneMessage(91, 0, 23);
    EXPECT_EQ(TheMatch()->GetPeriodStart(), 1000);
    EXPECT_EQ(TheMatch()->GetClockState(), 0);
    g_FixedClockMs = 1500;
    scene.BroadcastSceneMessage(0, 0, 23);  // starts; nothing was stopped since the reset
    EXPECT_EQ(TheMatch()->GetPeriodStart(), 1500);
    EXPECT_EQ(TheMatch()->GetClockState(), 1);
    g_FixedClockMs = 2000;
    scene.BroadcastSceneMessage(7, 0, 23);
    g_FixedClockMs = 3000;
    scene.BroadcastSceneMessage(7, 0, 23);  // the later stop time counts
    EXPECT_EQ(TheMatch()->GetClockState(), 0);
    g_FixedClockMs = 5000;
    scene.BroadcastSceneMessage(0, 0, 23);
    // The period start moves on by the length of the stop: 1500 + (5000 - 3000) = 3500. Counting
    // from the first stop at 2000 would give 4500. The time played stays 1500 on either side of
    // the stop.
    EXPECT_EQ(TheMatch()->GetPeriodStart(), 3500);
    EXPECT_EQ(TheMatch()->GetClockStopTime(), 5000);
    g_FixedClockMs = 6000;
    scene.BroadcastSceneMessage(0, 0, 23);  // already running: nothing moves
    EXPECT_EQ(TheMatch()->GetPeriodStart(), 3500);
}

TEST_F(ScenemanTest, RestartBroadcastReachesNobodyWhilePeriodsCannotEnd) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& a = AddTestObject(scene, 30);
    RecordingHandler h(&a, 91);
    a.AddMessageHandler(&h);
    // The flag keeps the message from being queued even though a handler for it exists, but the
    // period start is still reset. TearDown clears the flag again.
    g_NoPeriodEnd = true;
    g_FixedClockMs = 4000;
    scene.BroadcastSceneMessage(91, 0, 23);
    EXPECT_EQ(scene.GetQueuedMessageCount(), 0);
    EXPECT_EQ(TheMatch()->GetPeriodStart(), 4000);
}

// Multipliers 27, 28 and 29 hold fixed bubbles 49, 50 and 51: 49 and 50
// overlap, 51 is far away.
void WriteBubbles(const std::filesystem::path& dataDir) {
    // Every bubble has radius 1, so two of them overlap when their centres are less than 2 apart:
    // 1.5 does, 8.5 and 10 do not.
    auto bubble = [](const char* centre) {
        return std::string(
                   "SetCollisionObject type = MultiplierBubble component = -2 radius = 1 centroid = ") +
               centre;
    };
    writers::WriteConfigFile(dataDir, "bubbles.cfg",
                             {{"Multiplier", "M0", "null", {bubble("0 0 0")}},
                              {"Multiplier", "M1", "null", {bubble("1.5 0 0")}},
                              {"Multiplier", "M2", "null", {bubble("10 0 0")}}});
}

TEST_F(ScenemanTest, OnlyTheFirstFiringCollisionInteractorOfAListFires) {
    Sceneman& scene = MakeEmptyScene();
    WriteBubbles(dataDir);
    ASSERT_TRUE(scene.ReadObjectDefinitionFile("bubbles.cfg"));
    TestObject& o = AddTestObject(scene, 40);
    // The list starts with three interactors that cannot fire: one whose bubbles are apart, one
    // that is disarmed and one with no first bubble. The search must pass over each of them to
    // reach the two that can.
    CountingInteractor miss(&o, 49, 51);
    CountingInteractor disarmed(&o, 49, 50, 0);
    CountingInteractor noId(&o, -1, 50);
    CountingInteractor first(&o, 49, 50);
    CountingInteractor second(&o, 50, 49);
    CountingInteractor planOwn(&o, 50, 49);
    miss.next = &disarmed;
    disarmed.next = &noId;
    noId.next = &first;
    first.next = &second;
    o.plan.behavior.collInteractors = &miss;
    // The plan's own list is searched separately from the behaviour's, so one interactor from each
    // list can fire in the same pass.
    o.plan.planCollInteractors = &planOwn;

    scene.CheckCollisionInteractors();
    EXPECT_EQ(miss.fired + disarmed.fired + noId.fired, 0);
    EXPECT_EQ(first.fired, 1);
    EXPECT_EQ(second.fired, 0);
    EXPECT_EQ(planOwn.fired, 1);  // the plan's own list has its own first
    // Firing disarmed the first, so the next tick the second fires.
    scene.CheckCollisionInteractors();
    EXPECT_EQ(first.fired, 1);
    EXPECT_EQ(second.fired, 1);
}

TEST_F(ScenemanTest, SpheresThatOnlyTouchDoNotIntersect) {
    Sceneman& scene = MakeEmptyScene();
    auto bubble = [](const char* centre) {
        return std::string("SetCollisionObject type = HurdleBubble component = -2 radius = 1 centroid = ") +
               centre;
    };
    writers::WriteConfigFile(dataDir, "touch.cfg",
                             {{"Hurdle", "H0", "null", {bubble("0 0 0")}},
                              {"Hurdle", "H1", "null", {bubble("2 0 0")}},
                              {"Hurdle", "H2", "null", {bubble("0 1.999 0")}}});
    ASSERT_TRUE(scene.ReadObjectDefinitionFile("touch.cfg"));
    // The first pair's centres are exactly 2 apart, the sum of the radii, which does not count. At
    // 1.999 the second pair does.
    EXPECT_FALSE(BoundBubble::SpheresIntersect(*scene.PeekColObj(88), *scene.PeekColObj(89)));
    EXPECT_TRUE(BoundBubble::SpheresIntersect(*scene.PeekColObj(88), *scene.PeekColObj(90)));
}

TEST_F(ScenemanTest, InteractorNamingAnEmptyTableEntryIsFatal) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& o = AddTestObject(scene, 40);
    // The empty configuration fills neither entry. PeekColObj gives null for an empty entry, but
    // an armed interactor that names one must end in a fatal report.
    CountingInteractor c(&o, 60, 61);
    o.plan.behavior.collInteractors = &c;
    EXPECT_EQ(FatalOf([&] { scene.CheckCollisionInteractors(); }), "ERROR: GetColObjPtr: NULL Pointer\n");
}

// An empty entry is named with the block that should have filled it: every
// entry the sample's arena, common and team files do fill leads back to the
// object whose block gave it, whatever its bubble type.
TEST_F(ScenemanTest, EveryFilledCollisionEntryLeadsBackToItsObject) {
    Sceneman& scene = MakeMatch();
    int filled = 0;
    for (int16_t i = 0; i < kCollisionObjectCount; ++i) {
        const BoundBubble* bubble = scene.PeekColObj(i);
        if (!bubble) continue;
        ++filled;
        EXPECT_EQ(CollisionObjectOwner(i), scene.FindObjectId(bubble->owner)) << "collision object " << i;
    }
    // Without a lower bound the loop would also pass if nothing had been loaded.
    EXPECT_GE(filled, 20);
}

TEST_F(ScenemanTest, ReloadingAnArenaGivesTheSameIdsAndClearsItsBubbles) {
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    const EnvironmentRecord* env = scene.GetEnvironment();
    ASSERT_NE(env, nullptr);
    // Copied because the ids are needed after the environment record has been unloaded.
    const std::vector<int> ids(env->objectIds, env->objectIds + env->objectCount);
    EXPECT_EQ(ids, (std::vector<int>{10, 6, 7, 8, 12, 13, 54, 55}));
    const int objects = scene.GetObjectCount();

    scene.UnloadEnvironment();
    for (int id : ids) EXPECT_EQ(scene.GetObject(id), nullptr) << id;
    // These entries must be emptied along with the objects, or they would still lead to bubbles
    // whose owners are gone.
    for (int16_t colId : {18, 20, 22, 27, 29, 30}) EXPECT_EQ(scene.PeekColObj(colId), nullptr) << colId;
    EXPECT_EQ(scene.GetTypeCount(kKeywordRamp), 0);
    EXPECT_EQ(scene.GetObjectCount(), objects - 8);
    EXPECT_EQ(scene.GetArenaRokDefinition(), nullptr);

    ASSERT_TRUE(scene.LoadEnvironmentFile("arena1.env"));  // found whatever its case
    const std::vector<int> again(scene.GetEnvironment()->objectIds,
                                 scene.GetEnvironment()->objectIds + scene.GetEnvironment()->objectCount);
    EXPECT_EQ(again, ids);
    // 27 - 15 is object 12, one of the arena's ids above. Collision entry 27 in the next check
    // belongs to another object, 6.
    EXPECT_EQ(scene.GetObject(27 - 15)->GetName(), "Ramp 1");
    EXPECT_EQ(scene.PeekColObj(27)->owner, scene.GetObject(6));
    EXPECT_EQ(scene.GetObjectCount(), objects);
}

TEST_F(ScenemanTest, ReloadingTeamsWhenStale) {
    Sceneman& scene = MakeScene();
    // Set before the configuration is read, because the ratings depend on the difficulty and the
    // 8.0 expected below is the value at 0.
    ASSERT_TRUE(TheMatch()->SetDifficulty(0));
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    // The sample game.cfg loaded catalog entries 0 and 1 outside LoadTeams.
    ASSERT_TRUE(scene.LoadTeams(0, 1));
    TeamRecord* home = scene.GetHomeTeam();
    EngineObject* dromer = scene.GetObject(0);
    ASSERT_TRUE(scene.LoadTeams(0, 1));
    // The same pointers show that a request for the teams already loaded does not rebuild them.
    EXPECT_EQ(scene.GetHomeTeam(), home);  // nothing changed
    EXPECT_EQ(scene.GetObject(0), dromer);
    // A value the file does not hold. It can only disappear if the team is read again, which
    // marking the teams stale must bring about.
    home->ratings[0][4] = 99.0f;
    scene.SetTeamsStale(true);
    ASSERT_TRUE(scene.LoadTeams(0, 1));
    EXPECT_FLOAT_EQ(scene.GetHomeTeam()->ratings[0][4], 8.0f);  // the file's speed again
    EXPECT_STREQ(scene.GetAwayTeam()->fileName, "AWAYS.TEM");
    EXPECT_FALSE(scene.LoadTeams(0, 7));  // no such catalog entry
    // The refused request must leave the loaded teams in place: object 0 and the away side's
    // object 101 are both still there.
    EXPECT_NE(scene.GetObject(0), nullptr);
    EXPECT_NE(scene.GetObject(101), nullptr);
    EXPECT_TRUE(scene.UnloadAwayTeam());
    for (int id : {1, 3, 5, 98, 101}) EXPECT_EQ(scene.GetObject(id), nullptr) << id;
    // With the away team already gone there is nothing to unload, and the call reports that.
    EXPECT_FALSE(scene.UnloadAwayTeam());
}

TEST_F(ScenemanTest, MatchTickRunsObjectsThenInteractorsThenMessages) {
    Sceneman& scene = MakeEmptyScene();
    WriteBubbles(dataDir);
    ASSERT_TRUE(scene.ReadObjectDefinitionFile("bubbles.cfg"));
    TestObject& a = AddTestObject(scene, 30);
    TestObject& b = AddTestObject(scene, 31);
    std::vector<std::string> order;
    RecordingHandler aSelf(&a, 10, [&](int) { order.push_back("message 10"); });
    RecordingHandler aEarly(&a, 11, [&](int) { order.push_back("message 11"); });
    a.AddMessageHandler(&aSelf);
    a.AddMessageHandler(&aEarly);
    // Being older than the message posted by the tick of a, this one is delivered first, although
    // both wait until the objects and interactors have run.
    a.PostMessageSimple(11, 0);  // queued before the tick
    a.plan.onTick = [&] {
        order.push_back("tick a");
        a.PostMessageSimple(10, 0);
    };
    b.plan.onTick = [&] { order.push_back("tick b"); };
    // Notes its turn and then fires as usual. The log is set through a pointer afterwards because
    // the inherited constructor has no parameter for it.
    struct Firing : CountingInteractor {
        using CountingInteractor::CountingInteractor;
        std::vector<std::string>* order = nullptr;
        void Trigger(int v, int arg, int mode) override {
            order->push_back("interactor");
            CountingInteractor::Trigger(v, arg, mode);
        }
    } hit(&b, 49, 50);
    hit.order = &order;
    b.plan.behavior.collInteractors = &hit;

    // Set by hand to show that even a paused tick clears it.
    a.SetFlags(a.GetFlags() | kFlagTransformUpdated);
    TheMatch()->SetMatchState(2);  // paused: nothing runs, the queue waits
    TheMatch()->MatchTick();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(scene.GetQueuedMessageCount(), 1);
    EXPECT_EQ(a.GetFlags() & kFlagTransformUpdated, 0u);

    // State 1 lets the match run, and the message held back during the pause is now delivered.
    TheMatch()->SetMatchState(1);
    TheMatch()->MatchTick();
    EXPECT_EQ(order,
              (std::vector<std::string>{"tick a", "tick b", "interactor", "message 11", "message 10"}));
    EXPECT_EQ(scene.GetQueuedMessageCount(), 0);
    // Holds because tickScale is derived from the tick time in the same tick.
    EXPECT_FLOAT_EQ(TheMatch()->tickScale, 32.0f * TheMatch()->tickTime2);
}

TEST_F(ScenemanTest, TickTimeSettlesAtOneStep) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& a = AddTestObject(scene, 30);
    const Vec3 v{1.0f, 0.0f, 0.0f};
    // A velocity of 1 makes the rescaling readable directly. The old tick time is 1/18, so the new
    // velocity is the new tick time times 18.
    a.SetVelocity(v);
    EXPECT_NEAR(TheMatch()->tickTime, 1.0f / 18.0f, 1e-6f);
    TheMatch()->SetMatchState(1);
    TheMatch()->MatchTick();
    // The first tick rescales the motion by the new tick time over the old one.
    EXPECT_NEAR(a.GetMotion()->velocity.x, TheMatch()->tickTime * 18.0f, 1e-5f);
    // Five ticks in all bring the tick time to 1/30 of a second, although the fixed clock stands
    // still throughout.
    for (int i = 0; i < 4; ++i) TheMatch()->MatchTick();
    EXPECT_NEAR(TheMatch()->tickTime, 1.0f / 30.0f, 1e-6f);
    EXPECT_NEAR(TheMatch()->tickRate, 30.0f, 1e-3f);
}

TEST_F(ScenemanTest, RelativeSectorAndDistanceAhead) {
    Sceneman& scene = MakeEmptyScene();
    TestObject& me = AddTestObject(scene, 30);
    TestObject& other = AddTestObject(scene, 31);
    // The object looks along x from the origin. The point (3, 3, 0) is 45 degrees off and counts
    // as ahead, so its distance is the root of 18, about 4.243. Anything 60 degrees or more off
    // the heading gives 0.
    me.GetMotion()->heading = Vec3{1.0f, 0.0f, 0.0f};
    struct Case {
        Vec3 at;
        int sector;
        float distance;
    };
    const float c60 = 0.5f, s60 = 0.8660254f;
    for (const Case& c : {Case{{5, 0, 0}, 4, 5.0f},   // straight ahead: the mirrored sector
                          Case{{-5, 0, 0}, 7, 0.0f},  // straight behind
                          Case{{0, 5, 0}, 2, 0.0f}, Case{{0, -5, 0}, 5, 0.0f}, Case{{3, 3, 0}, 3, 4.2426405f},
                          Case{{2 * c60, 2 * s60, 0}, 3, 0.0f}}) {  // 60 degrees off: the test is strict
        other.GetMotion()->position = c.at;
        EXPECT_EQ(me.GetRelativeSector(&other), c.sector) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(me.DistanceIfAheadDefault(&other), c.distance, 1e-5f) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ScenemanTest, DestroyingAnObjectClearsItsCollisionEntriesAndLists) {
    Sceneman& scene = MakeScene();
    ASSERT_TRUE(scene.InitSceneman("game.cfg"));
    ASSERT_NE(scene.PeekColObj(28), nullptr);  // the main camera's bubble
    // Registering another object under the camera's id destroys the camera.
    ObjectDef def = NullDef("Replacement", 13);
    // The replacement has no bubble of its own, so entry 28 stays empty unless the destroyed
    // camera left its bubble there.
    scene.RegisterObject(9, std::make_unique<EngineObject>(9, &def));
    EXPECT_EQ(scene.PeekColObj(28), nullptr);
    EXPECT_EQ(scene.GetObject(9)->GetName(), "Replacement");
    // The caller now owns the object, which is freed at the end of the test while the scene still
    // exists.
    std::unique_ptr<EngineObject> detached = scene.DetachObject(86);
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(scene.GetObject(86), nullptr);
}

}  // namespace

namespace {

TEST_F(ScenemanTest, DromerContactsReachTheSoundManOneTimeInFive) {
    struct Case {
        const char* label;
        int first, second;
        float firstGender, secondGender;
        int message;              // 0: never posted
        std::vector<int> values;  // the values that may be posted
    };
    // The loaded team numbers are 5 (home) and 10 (away); the catalog holds 2 teams.
    const Case cases[] = {
        {"opponents: the picked side's number, plus the catalog size for gender 1",
         0,
         1,
         0.0f,
         1.0f,
         118,
         {5, 12}},
        {"team-mates of gender 0: the side's number", 1, 3, 0.0f, 0.0f, 117, {10}},
        {"team-mates sharing a gender bit: nothing", 0, 2, 1.0f, 1.0f, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sceneman& scene = MakeEmptyScene();
        // Registered as object 24 with type code 24, and it handles both messages, so a contact
        // announced with the wrong one would be seen.
        TestObject& soundMan = AddTestObject(scene, 24, 24);
        RecordingHandler h117(&soundMan, 117), h118(&soundMan, 118);
        soundMan.AddMessageHandler(&h117);
        soundMan.AddMessageHandler(&h118);
        PlayerObject* players[2];
        for (int k = 0; k < 2; ++k) {
            const int id = k ? c.second : c.first;
            ObjectDef def = NullDef("Dromer", 1);
            auto p = std::make_unique<PlayerObject>(id, &def);
            // The gender is rating 16, stored one place higher in values.
            p->ratings.values[1 + 16] = k ? c.secondGender : c.firstGender;
            // The scene takes ownership in the next statement. The plain pointer stays valid for
            // as long as the scene keeps the object.
            players[k] = p.get();
            scene.RegisterObject(id, std::move(p));
        }
        // A fixed seed gives the same 500 draws on each run, so the bounds on passes cannot fail
        // by chance.
        SetRandomSeed(1234);
        Deliveries().clear();
        int passes = 0;
        for (int i = 0; i < 500; ++i) {
            const uint32_t before = g_RandomDrawCount;
            // Works out the draw AnnounceContact is about to make from the seed and the draw
            // count, without using one up. It must be computed before the call, which moves the
            // count on.
            const bool goesOn = ((RandomHashAt(g_RandomSeed, before) >> 1) % 5) == 0;
            players[0]->AnnounceContact(players[1]);
            // A contact that goes on draws once more to pick a dromer, unless
            // two team-mates share a gender bit.
            EXPECT_EQ(g_RandomDrawCount - before, goesOn && c.message ? 2u : 1u);
            passes += goesOn;
        }
        scene.DispatchSceneMessages();
        // One in five of 500 contacts is 100 on average, and the bounds allow 40 either way.
        EXPECT_GT(passes, 60);
        EXPECT_LT(passes, 140);
        if (c.message == 0) {
            EXPECT_TRUE(Deliveries().empty());
            // Skips the Destroy at the end of the loop. This is the last case, so TearDown ends
            // the scene.
            continue;
        }
        // Every contact that goes on posts exactly one message.
        EXPECT_EQ(static_cast<int>(Deliveries().size()), passes);
        std::vector<int> seen;
        for (const Delivery& d : Deliveries()) {
            EXPECT_EQ(d.message, c.message);
            if (std::find(seen.begin(), seen.end(), d.value) == seen.end()) seen.push_back(d.value);
        }
        std::sort(seen.begin(), seen.end());
        // For the opponents both values must turn up, so either dromer can be picked: 5 for the
        // home side with gender 0, and 10 + 2 = 12 for the away side with gender 1.
        EXPECT_EQ(seen, c.values);
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
    }
}

}  // namespace
