// The actions that steer the cameras, hand human control, set the plan
// switch, set off explosions and ask for shots.
#include <bit>

#include "app/core/Preferences.h"
#include "behaviours/CExplosionAnimation.h"
#include "behaviours/CPaletteEffect.h"
#include "behaviours/CTrackTraj.h"
#include "behaviours/CameraItemSupport.h"
#include "behaviours/EffectPorts.h"
#include "geometry/models/Materials.h"
#include "plans/DecisionTerms.h"
#include "plans/actions/ActionTerms.h"
#include "plans/actions/MotionActions.h"
#include "scene/CameraObject.h"
#include "scene/DeviceObjects.h"
#include "scene/ParticleSystem.h"
#include "tests/plans/EffectActionFixture.h"
#include "tests/support/FakeModelRenderer.h"
#include "tests/support/PortOverride.h"

using namespace plantest;

namespace {

// As an operand this stands for the value the message carries, which the tests give as Act's third
// argument: slot 20 with {kData} and 2 tracks object 2.
constexpr uint32_t kData = kPlanMessageData;

// A main camera that keeps what it is told.
class RecordingCamera : public CameraObject {
public:
    // Sets the plan pointer directly. The plans handed over are locals of a test, so the test has
    // to call Run(nullptr) before they go out of scope.
    void Run(PlanRuntime* plan) { currentPlan = plan; }
    RecordingCamera(int id, ObjectDef* def) : CameraObject(id, def) {}
    // Records the message and does not pass it on to CameraObject, so a posted message has no
    // effect on the camera itself. The fourth argument is dropped.
    void PostMessage(int msgId, int value, int senderId, int) override {
        posted.push_back({msgId, value, senderId});
    }
    // In order of arrival. Nothing clears it within a test, so indexes count from the test's first
    // message.
    std::vector<behaviourtest::Posted> posted;
};

// Builds a scene of dromers 0, 1 and 2, object 6 and a main camera in slot 9, then runs single
// actions by slot number. Act takes the slot, its operands, the message value and, if given,
// another message. ActAs takes the message first, and nullptr there means that the action runs
// from a declaration, with no owner or sender. By default the owner is dromer 0, so the tests pass
// a message of their own when a camera, device or other object must be the owner.
class CameraActions : public EffectActionTest {
protected:
    void SetUp() override {
        // The base goes first, because Player and Object below put their objects into the scene it
        // prepares.
        EffectActionTest::SetUp();
        // The array is indexed by object id, so entries 3, 4 and 5 stay null and must not be used.
        for (int id : {0, 1, 2, 6}) players[id] = &Player(id);
        camera = &Object<RecordingCamera>(9);
        // Puts the camera on the active list after the four dromers, at position 4. The
        // look-at-next test relies on that place.
        scene->ActivateObject(9);
        // Both pointers start on dromer 0, so a test can tell control that moved from control that
        // stayed.
        scene->humanDromer = scene->humanSelection = players[0];
        // The switch is a global that outlives the fixture, and slot 61 writes it, so its value is
        // kept here and put back in TearDown.
        m_savedSwitch = g_PlanSwitch;
    }
    void TearDown() override {
        g_PlanSwitch = m_savedSwitch;
        EffectActionTest::TearDown();
    }
    ActionDromer* players[7] = {};
    RecordingCamera* camera = nullptr;

private:
    uint8_t m_savedSwitch = 0;
};

// Slot 20 stores the id in the camera even when nobody can take control: 6, 5 and 40 are tracked
// while the human stays dromer 0. Dromers 1 and 2 do take control.
TEST_F(CameraActions, TrackingADromerHandsItHumanControl) {
    struct Case {
        std::vector<uint32_t> args;
        uint32_t trigger;
        int tracked;
        int human;
    };
    // Columns are the operands, the message value, the id the camera ends up tracking and the id
    // of the human afterwards. 0xFFFFFFFF is stored as -1, and the human pronoun resolves to the
    // present human, 0.
    const Case cases[] = {
        {{1}, 0, 1, 1}, {{6}, 0, 6, 0},   {{kData}, 2, 2, 2},       {{kHumanPronoun}, 0, 0, 0},
        {{5}, 0, 5, 0}, {{40}, 0, 40, 0}, {{0xFFFFFFFF}, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts again from dromer 0. Otherwise the human left by case {1} would show up
        // in the cases that hand over nothing.
        scene->humanDromer = scene->humanSelection = players[0];
        Act(20, c.args, c.trigger);
        EXPECT_EQ(camera->trackedId, c.tracked) << c.args[0];
        EXPECT_EQ(plan::HumanDromerId(), c.human) << c.args[0];
        // The two pointers must move together, also when control stays where it was.
        EXPECT_EQ(scene->humanSelection, scene->humanDromer) << c.args[0];
    }
}

TEST_F(CameraActions, HandingControlRecordsASwitchToAnotherDromer) {
    // Slot 126 takes the new human from its operand. Without an operand control goes to dromer 0,
    // the owner of the default message, and the switch is no longer reported.
    Act(126, {2});
    EXPECT_EQ(scene->humanDromer, players[2]);
    EXPECT_EQ(scene->humanSelection, players[2]);
    EXPECT_TRUE(plan::ControlSwitched());
    Act(126, {});
    EXPECT_EQ(scene->humanDromer, players[0]);
    EXPECT_FALSE(plan::ControlSwitched());
    Act(126, {kData}, 1);
    EXPECT_EQ(scene->humanDromer, players[1]);
    // Nobody in slot 50 takes control.
    Act(126, {50});
    EXPECT_EQ(scene->humanDromer, players[1]);
    // From a declaration nothing is handed over, not even with a valid operand: dromer 2 exists,
    // yet control stays with dromer 1.
    ActAs(nullptr, 0, 126);
    ActAs(nullptr, 0, 126, 2);
    EXPECT_EQ(scene->humanDromer, players[1]);
}

// Slot 21 stores the human's id and slot 25 the id in its operand. The field written depends on
// the owner: focusId and contactId for a dromer, trackedId and lookAtId for a camera. Without an
// owner the main camera is written.
TEST_F(CameraActions, IdFieldsOfTheOwnerOrFromADeclarationTheMainCamera) {
    // Control sits with dromer 2 for the whole test, which is why slot 21 stores 2 and the human
    // pronoun below resolves to 2.
    scene->humanDromer = players[2];
    Act(21, {});
    EXPECT_EQ(players[0]->focusId, 2);
    ActAs(nullptr, 0, 21);
    EXPECT_EQ(camera->trackedId, 2);

    struct Case {
        uint32_t v;
        int16_t contact;
    };
    // An id is accepted by comparing it with the number of objects, not by looking the object up.
    // With five objects, 6 and 9 give -1 although both exist.
    const Case cases[] = {{1, 1},
                          {2, 2},
                          {6, -1},
                          {9, -1},
                          {7, -1},
                          {0xFFFFFFFF, -1},
                          {0xABCDABCD, -1},
                          {kHumanPronoun, 2},
                          {kRokHolderPronoun, -1}};
    // Five objects in the scene: 6 lies above their count.
    for (const Case& c : cases) {
        // 99 is a value that no case expects, so an expected -1 proves that the action wrote the
        // field.
        players[0]->contactId = 99;
        Act(25, {c.v});
        EXPECT_EQ(players[0]->contactId, c.contact) << c.v;
    }
    ActAs(nullptr, 0, 25, 2);
    EXPECT_EQ(camera->lookAtId, 2);
    // With the camera as the message's owner, slots 25 and 21 write the same camera fields as they
    // do from a declaration.
    MsgInteractor cameraMessage;
    cameraMessage.owner = camera;
    Act(25, {1}, 0, &cameraMessage);
    EXPECT_EQ(camera->lookAtId, 1);
    Act(21, {}, 0, &cameraMessage);
    EXPECT_EQ(camera->trackedId, 2);
}

TEST_F(CameraActions, LookAtNextWalksTheActiveListWrappingBeforeItsLastEntry) {
    // The active list holds the four dromers and the camera: each slot
    // visits positions 1, 2, 3, 0 over and over, from wherever it stood.
    for (int slot : {24, 26}) {
        std::vector<int> seen;
        // Eight steps are two rounds of four, so the second round must repeat the first whatever
        // position the walk began at.
        for (int i = 0; i < 8; ++i) {
            Act(slot, {});
            seen.push_back(camera->lookAtId);
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i], seen[i + 4]) << slot;
        // The list has five entries but the walk wraps after four, so the object at position 4 is
        // never looked at.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), scene->GetActive(4)->GetId()), 0) << slot;
    }
}

TEST_F(CameraActions, CameraOwnersLeadTheirTargetAndForgetThePreviousOne) {
    MsgInteractor cameraMessage;
    cameraMessage.owner = camera;
    // The third argument is the movement in one tick. Slot 50 puts the camera three ticks ahead of
    // its target: x is 10 + 3 * 1 = 13 and y is 0 + 3 * 2 = 6.
    Place(*players[1], {10, 0, 0}, {1, 2, 0});
    camera->trackedId = 1;
    // Any id other than -1 will do here; slot 110 has to overwrite it with -1.
    camera->previousTrackedId = 4;
    Act(50, {}, 0, &cameraMessage);
    const Vec3 p = plan::PositionOf(*camera);
    EXPECT_FLOAT_EQ(p.x, 13.0f);
    EXPECT_FLOAT_EQ(p.y, 6.0f);
    Act(110, {}, 0, &cameraMessage);
    EXPECT_EQ(camera->previousTrackedId, -1);
    // A dromer is no camera: nothing moves.
    Act(50, {});
    Act(110, {});
    EXPECT_FLOAT_EQ(plan::PositionOf(*players[0]).x, 0.0f);
    // No object has id 50, so there is no target to lead and the camera stays at x 13.
    camera->trackedId = 50;
    Act(50, {}, 0, &cameraMessage);
    EXPECT_FLOAT_EQ(plan::PositionOf(*camera).x, 13.0f);
}

TEST_F(CameraActions, ShotTextIsReadOnlyFromATextOperand) {
    ActAs(&message, 0, 49, "Blind shot");
    // A number must not be taken for the address of a text. It asks for the shot with an empty
    // text, just as a missing operand does.
    ActAs(&message, 0, 49, 0x41414141);
    ActAs(&message, 0, 49);
    EXPECT_EQ(hud.said, (std::vector<std::string>{"shot Blind shot", "shot ", "shot "}));
}

TEST_F(CameraActions, ThePlanSwitchAndTheMainCamerasMessages) {
    for (uint32_t v : {1u, 0u, 7u, 0xFFFFFFFFu}) {
        Act(61, {v});
        // The switch holds 0 or 1, not the operand itself: 7 and 0xFFFFFFFF both end up as 1.
        EXPECT_EQ(g_PlanSwitch, v != 0) << v;
    }
    // The first operand is the message id and the second its value. With one operand the value
    // comes from the message being handled, so {31} with 9 posts 9, and kData as the second
    // operand gives 4 in the same way.
    Act(124, {30, 5});
    Act(124, {31}, 9);
    Act(124, {32, kData}, 4);
    Act(124, {});
    ActAs(nullptr, 0, 124, 33);
    // Three of the five calls post. The one without operands and the one from a declaration add
    // nothing. This is an ASSERT because the lines below index into the list.
    ASSERT_EQ(camera->posted.size(), 3u);
    EXPECT_EQ(camera->posted[0].message, 30);
    EXPECT_EQ(camera->posted[0].value, 5);
    // The sender is the owner of the message, dromer 0.
    EXPECT_EQ(camera->posted[0].sender, 0);
    EXPECT_EQ(camera->posted[1].value, 9);
    EXPECT_EQ(camera->posted[2].value, 4);
}

TEST_F(CameraActions, ComputerPlayersAskForABlindShot) {
    struct NamedPlan : PlanRuntime {};
    NamedPlan computer, human;
    // The plan's name decides which way slot 139 goes: "Human" needs the head camera, while
    // "Forward" shoots without it.
    computer.planName = "Forward";
    human.planName = "Human";
    players[0]->Run(&computer);
    Act(139, {});
    ASSERT_EQ(players[0]->posted.size(), 1u);
    EXPECT_EQ(players[0]->posted[0].message, 0);
    // The value is posted as a signed number, so it is cast back before it is compared with the
    // bit pattern.
    EXPECT_EQ(static_cast<uint32_t>(players[0]->posted[0].value), 0xFFFF0000u);
    EXPECT_EQ(players[0]->posted[0].sender, 0);
    // The human's shot needs the head camera to aim.
    players[0]->Run(&human);
    Act(139, {});
    // The count is still the one from the computer player's shot, so the human posted nothing
    // while object 25 did not exist.
    EXPECT_EQ(players[0]->posted.size(), 1u);
    // Both plans are locals, so the dromer lets go of them before they are destroyed.
    players[0]->Run(nullptr);
}

TEST_F(CameraActions, TheHumanShootsWhereTheHeadCameraAimsWithItsChargedPower) {
    struct NamedPlan : PlanRuntime {};
    NamedPlan human;
    human.planName = "Human";
    players[0]->Run(&human);
    // Object 25 is the head camera. Creating it is what lets the human shoot here, unlike in the
    // test above.
    auto& head = Object<CameraObject>(25);
    struct Case {
        float x, y;
        int32_t power;
        uint32_t value;
    };
    // The value packs the power above bit 16, x in percent in the next byte and y in percent in
    // the lowest. Power 80, x 0.25 and y 0.75 give 0x50, 0x19 (25) and 0x4B (75), which makes
    // 0x50194B.
    const Case cases[] = {
        {0.25f, 0.75f, 80, 0x50194Bu},
        {0.5f, 0.5f, 100, 0x643232u},
        {0.0f, 1.0f, 0, 0x000064u},
        {1.0f, 0.0f, 1, 0x016400u},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a size of one means this shot and not an earlier one.
        players[0]->posted.clear();
        head.reticleX = c.x, head.reticleY = c.y, head.shotCounter = c.power;
        Act(139, {});
        ASSERT_EQ(players[0]->posted.size(), 1u);
        EXPECT_EQ(players[0]->posted[0].message, 0);
        EXPECT_EQ(static_cast<uint32_t>(players[0]->posted[0].value), c.value) << c.x << "," << c.y;
        EXPECT_EQ(players[0]->posted[0].sender, 0);
        // Each shot sets the charge back to 50, not to 0, also when the power was below 50.
        EXPECT_EQ(head.shotCounter, 50);
    }
    players[0]->Run(nullptr);
}

TEST_F(CameraActions, TheHeadCameraChargesOnlyOnFlagOne) {
    // Without a head camera nothing is charged.
    Act(95, {1});
    auto& head = Object<CameraObject>(25);
    struct Case {
        std::vector<uint32_t> args;
        uint8_t charging;
    };
    // The first operand is compared as a full 32-bit number with 1. 0x10001 has 1 in its low half
    // and still does not charge, a missing operand turns charging off, and further operands are
    // ignored.
    const Case cases[] = {{{1}, 1}, {{}, 0}, {{1, 5}, 1}, {{2}, 0}, {{0x10001}, 0}, {{0xFFFFFFFF}, 0}};
    for (const Case& c : cases) {
        // Starts from the opposite of the expected value, so a case passes only if the action
        // really writes the flag.
        head.chargingShot = 1 - c.charging;
        Act(95, c.args);
        EXPECT_EQ(head.chargingShot, c.charging) << c.args.size();
    }
    head.chargingShot = 1;
    // Without operands a declaration stops the charging too, so this slot needs no message.
    ActAs(nullptr, 0, 95);
    EXPECT_EQ(head.chargingShot, 0);
}

TEST_F(CameraActions, ExplosionsGoOffAtTheSenderWithTheirAnimation) {
    auto& explosion = Object<ParticleSystem>(60);
    // The explosion must take this position from the sender, dromer 1, and not from the owner,
    // dromer 0.
    Place(*players[1], {4, 5, 6}, {1, 0, 0});
    message.senderId = 1;
    for (int slot : {100, 101, 102}) {
        // Each slot starts with an empty agenda and the explosion at the origin, so nothing left
        // by the slot before can satisfy the checks.
        explosion.SetAgendaHead(nullptr);
        explosion.GetMotion()->position = {};
        Act(slot, {10, 20});
        EXPECT_EQ(plan::PositionOf(explosion).x, 4.0f) << slot;
        EXPECT_EQ(plan::PositionOf(explosion).z, 6.0f) << slot;
        EXPECT_NE(dynamic_cast<CExplosionAnimation*>(explosion.GetAgendaHead()), nullptr) << slot;
    }
    explosion.SetAgendaHead(nullptr);
    // Without a sender, or from a declaration, nothing goes off.
    explosion.GetMotion()->position = {};
    // No object has id 50, so there is no place for an explosion. Neither the position nor the
    // agenda may change.
    message.senderId = 50;
    Act(100, {});
    ActAs(nullptr, 0, 101);
    EXPECT_EQ(plan::PositionOf(explosion).x, 0.0f);
    EXPECT_EQ(explosion.GetAgendaHead(), nullptr);
}

TEST_F(CameraActions, AnExplosionAtTheSenderLiesFlatWhereItWasATickAgo) {
    auto& explosion = Object<ParticleSystem>(60);
    // The surface gives slot 94 a height to lay the explosion on, in place of the sender's own z.
    explosion.GetMotion()->surface = &g_ArenaEllipsoid;
    Place(*players[1], {4, 5, 6}, {1, 0, 0});
    message.senderId = 1;
    // The number of random draws serves as a trace of the explosion's start: it has to grow when
    // one goes off.
    const uint32_t before = g_RandomDrawCount;
    Act(94, {});
    const Vec3 p = plan::PositionOf(explosion);
    // The sender stands at x 4 and moved by 1 this tick, so a tick ago it was at 3. y did not
    // change, and z is the surface height at (3, 5), not the sender's 6.
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(p.z, g_ArenaEllipsoid.SurfaceHeight(3.0f, 5.0f));
    EXPECT_TRUE(explosion.IsActive());
    EXPECT_GT(g_RandomDrawCount, before);
    EXPECT_NE(dynamic_cast<CExplosionAnimation*>(explosion.GetAgendaHead()), nullptr);
    explosion.SetAgendaHead(nullptr);
}

// The idle explosions (61 on) go off only while the scene has explosions on.
TEST_F(CameraActions, IdleExplosionsAtTheOwnerNeedTheExplosionsSwitch) {
    // Explosion 60 lies below the idle range and must stay hidden. 61 is the first idle one, which
    // each firing case has to pick, and 62 shows that a case starts no second one.
    ParticleSystem* idle[3] = {&Object<ParticleSystem>(60), &Object<ParticleSystem>(61),
                               &Object<ParticleSystem>(62)};
    ActionDromer& rok = *players[6];
    Place(*players[0], {1, 2, 3}, {0, 1, 0});
    // Object 6 stands exactly where dromer 0 does, so a difference in height can come only from
    // the slot and the owner.
    Place(rok, {1, 2, 3}, {0, 1, 0});
    MsgInteractor rokMessage;
    rokMessage.owner = &rok;
    struct Case {
        int slot;
        Interactor* who;
        bool on;
        float z;  // -1: nothing goes off
    };
    // The owners stand at z 3. The explosion goes off 3 higher, at 6, except in slot 127 when
    // object 6 is the owner: there it stays at 3.
    const Case cases[] = {
        {127, &message, false, -1},  {128, &message, false, -1},  {127, &message, true, 6},
        {127, &rokMessage, true, 3}, {128, &rokMessage, true, 6}, {128, &message, true, 6},
    };
    for (const Case& c : cases) {
        for (ParticleSystem* e : idle) {
            // Hiding an explosion makes it idle again. Without this the second firing case would
            // find 61 busy and take 62.
            e->Hide();
            e->SetAgendaHead(nullptr);
            e->GetMotion()->position = {};
        }
        scene->explosionsEnabled = c.on;
        Act(c.slot, {}, 0, c.who);
        EXPECT_FALSE(idle[0]->IsActive()) << c.slot;
        EXPECT_FALSE(idle[2]->IsActive()) << c.slot;
        EXPECT_EQ(idle[1]->IsActive(), c.z >= 0) << c.slot;
        if (c.z < 0) continue;
        EXPECT_EQ(plan::PositionOf(*idle[1]).z, c.z) << c.slot;
        EXPECT_NE(dynamic_cast<CExplosionAnimation*>(idle[1]->GetAgendaHead()), nullptr) << c.slot;
    }
    // With every idle explosion busy nothing more goes off.
    Act(127, {});
    // 61 is still active from the last case, so the call above had to take 62. Now both idle
    // explosions are in use.
    ASSERT_TRUE(idle[2]->IsActive());
    const uint32_t before = g_RandomDrawCount;
    Act(127, {});
    // An unchanged count of random draws shows that the third call started nothing.
    EXPECT_EQ(g_RandomDrawCount, before);
    for (ParticleSystem* e : idle) e->SetAgendaHead(nullptr);
    scene->explosionsEnabled = false;
}

TEST_F(CameraActions, TheColourOverrideRestoresTheFirstSavedColours) {
    ModelRendererOverride renderer;
    // Only code 1 gets an answer, a ramp that begins at 40. A material coloured 40 thus shows that
    // the action asked for code 1, also when its operand was 7.
    renderer->rampRange = [](int code, int* first, int* count) {
        if (code == 1) *first = 40, *count = 64;
    };
    // More materials than the saved colours: the ones past them are left alone.
    MaterialList list;
    // 25 materials against 20 saved colours: 0 to 19 are overridden and 20 to 24 must keep theirs.
    list.materials.resize(25);
    list.count = 25;
    for (int i = 0; i < 25; ++i) list.materials[size_t(i)].colourIndex = 100 + i;
    // The type code selects which saved colours the action uses, so an object of type 11 can be
    // overridden without disturbing dromer 0's save.
    struct Typed : PlanOwner {
        explicit Typed(int id) : PlanOwner(id) { typeCode = 11; }
    };
    auto made = std::make_unique<Typed>(12);
    // Taken before the pointer is moved into the scene. The scene owns the object from then on,
    // and the reference stays valid.
    Typed& typed = *made;
    scene->RegisterObject(12, std::move(made));
    MaterialList typedList;
    typedList.materials.resize(3);
    typedList.count = 3;
    for (int i = 0; i < 3; ++i) typedList.materials[size_t(i)].colourIndex = 200 + i;
    // The objects point at lists that live in this test, so both pointers are set back to null
    // before it ends.
    players[0]->materials = &list;
    typed.materials = &typedList;
    MsgInteractor typedMessage;
    typedMessage.owner = &typed;
    const auto colours = [](const MaterialList& l) {
        std::vector<int32_t> out;
        for (const Material& m : l.materials) out.push_back(m.colourIndex);
        return out;
    };

    Act(82, {1});
    EXPECT_EQ(colours(list)[0], 40);
    EXPECT_EQ(colours(list)[19], 40);
    // Material 20 still has its own colour, 100 + 20, because it lies past the 20 saved ones.
    EXPECT_EQ(colours(list)[20], 120);
    // A second override keeps the first save; the restore gives material 1 the fixed 120.
    Act(82, {1});
    // If the second override had saved again, it would have saved 40 for each material and this
    // restore would bring back 40.
    Act(82, {0});
    // The copy only supplies the size and entries 20 to 24. The 20 restored entries are written
    // over it, so those are the ones the comparison tests.
    std::vector<int32_t> expected = colours(list);
    for (int i = 0; i < 20; ++i) expected[size_t(i)] = i == 1 ? 120 : 100 + i;
    EXPECT_EQ(colours(list), expected);
    // Objects of type 11 keep their own save.
    Act(82, {7}, 0, &typedMessage);
    // The operand 7 gives the same colour as 1: it is zero or not zero that tells restore from
    // override.
    EXPECT_EQ(colours(typedList), (std::vector<int32_t>{40, 40, 40}));
    Act(82, {0}, 0, &typedMessage);
    EXPECT_EQ(colours(typedList), (std::vector<int32_t>{200, 201, 202}));
    // No operand, or an object without materials: nothing changes.
    Act(82, {});
    players[0]->materials = nullptr;
    Act(82, {1});
    EXPECT_EQ(colours(list), expected);
    typed.materials = nullptr;
}

TEST_F(CameraActions, AnInputDeviceTakesTheSenderOrTheNamedObject) {
    auto& device = Object<InputDeviceObj>(87);
    MsgInteractor heard;
    heard.owner = &device;
    // Used when slot 87 has no operand: the device then controls whoever sent the message. An
    // operand takes precedence over the sender.
    heard.senderId = 2;
    Act(87, {}, 0, &heard);
    EXPECT_EQ(device.GetControlledObject(), players[2]);
    Act(87, {1}, 0, &heard);
    EXPECT_EQ(device.GetControlledObject(), players[1]);
    // Nobody there, or an owner that is no device: nothing changes.
    Act(87, {50}, 0, &heard);
    // kData is not replaced by the message value in this slot. The value is 0 and dromer 0 exists,
    // yet the device keeps dromer 1.
    Act(87, {kData}, 0, &heard);
    EXPECT_EQ(device.GetControlledObject(), players[1]);
    Act(87, {2});
    ActAs(nullptr, 0, 87, 2);
    EXPECT_EQ(device.GetControlledObject(), players[1]);
}

TEST_F(CameraActions, ViewOffsetsTakeThreeNumbersOrTheMainCamerasPosition) {
    MsgInteractor cameraMessage;
    cameraMessage.owner = camera;
    Act(22, {1, 2, 3}, 0, &cameraMessage);
    EXPECT_EQ(std::vector<float>(camera->eyeOffset, camera->eyeOffset + 3), (std::vector<float>{1, 2, 3}));
    // Slot 22 sets the offset, while slot 23 adds a tenth of its operands: 1 + 1 = 2, 2 + 2 = 4
    // and, with 0xFFFFFFF6 read as -10, 3 - 1 = 2.
    Act(23, {10, 20, 0xFFFFFFF6}, 0, &cameraMessage);
    EXPECT_EQ(std::vector<float>(camera->eyeOffset, camera->eyeOffset + 3), (std::vector<float>{2, 4, 2}));
    // A point that is not in the plans' table, too few numbers, or a dromer owner change nothing.
    for (uint32_t n : {5u, 0xFFFFFFFFu, kData}) Act(22, {n}, 0, &cameraMessage);
    Act(23, {1, 2}, 0, &cameraMessage);
    Act(22, {7, 7, 7});
    ActAs(nullptr, 0, 22, 7, 7, 7);
    EXPECT_EQ(std::vector<float>(camera->eyeOffset, camera->eyeOffset + 3), (std::vector<float>{2, 4, 2}));
    // A point of the plans' table.
    const Vec3 saved = *PlanPoint(4);
    *PlanPoint(4) = {10, 20, 30};
    Act(23, {4}, 0, &cameraMessage);
    // The point goes through the same tenth as plain numbers: {2, 4, 2} plus {1, 2, 3}.
    EXPECT_EQ(std::vector<float>(camera->eyeOffset, camera->eyeOffset + 3), (std::vector<float>{3, 6, 5}));
    Act(22, {4}, 0, &cameraMessage);
    EXPECT_EQ(std::vector<float>(camera->eyeOffset, camera->eyeOffset + 3), (std::vector<float>{10, 20, 30}));
    *PlanPoint(4) = saved;
    Place(*camera, {8, 9, 10});
    // Slot 45 copies the main camera's position into its offset. The message belongs to a dromer
    // here, so the owner does not matter.
    Act(45, {});
    EXPECT_EQ(std::vector<float>(camera->eyeOffset, camera->eyeOffset + 3), (std::vector<float>{8, 9, 10}));
}

TEST_F(CameraActions, TuningValuesAndTheSmoothingWindows) {
    // These are globals shared by the whole program. They are put back at the end so that later
    // tests see the usual tuning.
    const float saved[] = {g_CameraSmoothing, g_CameraLookHeight, g_CameraAimHeight, g_CameraNormalLift,
                           g_CameraPullGain};
    Act(41, {});
    EXPECT_EQ(camera->positionWindow.length, 13);
    EXPECT_EQ(camera->directionWindow.length, 10);
    // Slot 60 stores the smoothing and slot 41 derives both window lengths from it, so each change
    // is followed by slot 41 before the lengths are read.
    Act(60, {20});
    Act(41, {});
    EXPECT_EQ(camera->positionWindow.length, 25);
    EXPECT_EQ(camera->directionWindow.length, 24);
    Act(60, {0});
    Act(41, {});
    // With smoothing 0 the windows keep a length of 1 and do not become empty.
    EXPECT_EQ(camera->positionWindow.length, 1);
    EXPECT_EQ(camera->directionWindow.length, 1);

    // Slots 57, 58 and 59 take signed whole numbers in tenths: 25 becomes 2.5 and 0xFFFFFFFB,
    // which is -5, becomes -0.5.
    Act(59, {25});
    Act(57, {0xFFFFFFFB});
    Act(58, {10});
    // Slots 62 and 129 take the bits of a float, so the operand is cast bit by bit and not
    // converted to a whole number.
    Act(62, {std::bit_cast<uint32_t>(12.5f)});
    const float savedCap = g_PhysicsTuning[2];
    Act(129, {std::bit_cast<uint32_t>(0.75f)});
    EXPECT_EQ(g_PhysicsTuning[2], 0.75f);
    Act(129, {});
    EXPECT_EQ(g_PhysicsTuning[2], 0.75f);
    g_PhysicsTuning[2] = savedCap;
    // Without an operand the value set above must stay: the look height is still 2.5 below.
    Act(59, {});
    EXPECT_FLOAT_EQ(g_CameraLookHeight, 2.5f);
    EXPECT_FLOAT_EQ(g_CameraAimHeight, -0.5f);
    EXPECT_FLOAT_EQ(g_CameraNormalLift, 1.0f);
    EXPECT_FLOAT_EQ(g_CameraPullGain, 12.5f);
    g_CameraSmoothing = saved[0], g_CameraLookHeight = saved[1], g_CameraAimHeight = saved[2];
    g_CameraNormalLift = saved[3], g_CameraPullGain = saved[4];
}

TEST_F(CameraActions, ViewModesAndTheReticle) {
    MsgInteractor cameraMessage;
    cameraMessage.owner = camera;
    camera->reticleX = 0.2f, camera->reticleY = 0.9f;
    // Without operands slot 48 puts the owning camera in mode 1. With two operands the first names
    // the camera and the second the mode.
    Act(48, {}, 0, &cameraMessage);
    EXPECT_EQ(camera->viewMode, 1);
    EXPECT_EQ(camera->reticleX, 0.5f);
    EXPECT_EQ(camera->reticleY, 0.5f);
    // Moved off centre again to tell the modes apart: mode 2 leaves the reticle at 0.2, while
    // modes 1 and 0 set it to 0.5.
    camera->reticleX = 0.2f;
    Act(48, {9, 2}, 0, &cameraMessage);
    EXPECT_EQ(camera->viewMode, 2);
    EXPECT_EQ(camera->reticleX, 0.2f);
    Act(48, {9, 0}, 0, &cameraMessage);
    EXPECT_EQ(camera->viewMode, 0);
    EXPECT_EQ(camera->reticleX, 0.5f);
    // No camera in slot 1 or 50, or the wrong count: nothing changes.
    for (const std::vector<uint32_t>& args : {std::vector<uint32_t>{1, 3}, {50, 3}, {9}, {9, 3, 3}})
        Act(48, args, 0, &cameraMessage);
    EXPECT_EQ(camera->viewMode, 0);
    // Slot 49 on a camera owner also returns the view to mode 0, besides asking for the shot.
    // Starting from mode 1 makes that visible.
    camera->viewMode = 1;
    ActAs(&cameraMessage, 0, 49, "Shoot!");
    EXPECT_EQ(camera->viewMode, 0);
    EXPECT_EQ(hud.said, std::vector<std::string>{"shot Shoot!"});
}

TEST_F(CameraActions, TrajectoryPathsOfTheCamerasBehaviour) {
    TwoBehaviors cameraPlan;
    CTrackTraj path;
    // The path is tied to the camera and its first behaviour and then placed in that behaviour's
    // agenda, where the trajectory slots find it.
    path.Init(camera, &cameraPlan.list[0]);
    cameraPlan.list[0].agenda[0] = &path;
    camera->Run(&cameraPlan);
    MsgInteractor cameraMessage;
    cameraMessage.owner = camera;

    // Slot 28 reaches the main camera's path although a dromer owns the message. Slots 35 and 27
    // act on the owner, so they are given the camera's message.
    Act(28, {});
    EXPECT_EQ(path.pathMode, CTrackTraj::kCurve);
    Act(28, {1, 0});
    EXPECT_EQ(path.pathMode, CTrackTraj::kLine);
    path.pathPosition = 5.0f;
    Act(35, {}, 0, &cameraMessage);
    EXPECT_EQ(path.pathPosition, 0.0f);
    // A mode that slot 27 does not set, so the next call can show that a first operand of 0 leaves
    // the path alone.
    path.pathMode = CTrackTraj::kHold;
    Act(27, {0, 1, 2, 3}, 0, &cameraMessage);
    EXPECT_EQ(path.pathMode, CTrackTraj::kHold);
    Act(27, {1, 1, 2, 3}, 0, &cameraMessage);
    EXPECT_EQ(path.pathMode, CTrackTraj::kLine);
    // The three operands after the first give the position, so the camera's z becomes 3.
    EXPECT_EQ(plan::PositionOf(*camera).z, 3.0f);
    // A dromer's behaviour holds no trajectory.
    path.pathPosition = 5.0f;
    Act(35, {});
    Act(27, {1});
    EXPECT_EQ(path.pathPosition, 5.0f);
    // The plan and the path are locals, so the camera lets go of them before they are destroyed.
    camera->Run(nullptr);
}

TEST_F(CameraActions, SlotsWithoutTheirObjectsAndBadOperandsDoNothing) {
    // The scene holds no head camera, explosion or materials here. Each slot runs with operands,
    // without them and from a declaration, and has to return without touching an object that is
    // not there.
    for (int slot : {63, 64, 82, 94, 95, 106, 127, 128}) {
        Act(slot, {1, 2, 3});
        Act(slot, {});
        ActAs(nullptr, 0, slot, 1, 2);
    }
    Act(64, {0, 0xFFFFFFFF});
    Act(64, {86, 3});
    // -1 is the id of no target, so none of the calls made the camera track anything.
    EXPECT_EQ(camera->trackedId, -1);
    EXPECT_TRUE(players[0]->posted.empty());
}

// Fades that take their range unless the kind is 4; kinds above 4 make none.
struct StubFade : PaletteEffectFade {
    explicit StubFade(bool takes) : takes(takes) {}
    // The result tells the effect whether the fade accepted its range: 0 is a refusal.
    int Start(uint32_t) override { return takes ? 1 : 0; }
    int Update() override { return 0; }
    bool takes;
};
struct StubFades : PaletteFades {
    std::unique_ptr<PaletteEffectFade> MakeFade(int kind, int rangeCode) override {
        // Two ways to get no fade at all. Kind 4 passes this check and fails later, when its fade
        // refuses to start.
        if (kind > 4 || rangeCode == 0) return nullptr;
        return std::make_unique<StubFade>(kind != 4);
    }
};

TEST_F(CameraActions, APaletteEffectJoinsTheOwnersListOnlyWhenItStarts) {
    PortOverride<PaletteFades, StubFades> fades{GameSingletons::PaletteFadesPort};
    AgendaItemPool* pool = FindAgendaPool(CPaletteEffect::kKind);
    // One case for each way to fail: kind 9 gets no fade, range 0 gets no fade, and kind 4 gets a
    // fade that does not start. In each case the owner's list must stay empty.
    for (const std::vector<uint32_t>& args :
         std::vector<std::vector<uint32_t>>{{9, 12, 0xFF, 100}, {1, 0, 0xFF, 100}, {4, 12, 0xFF, 100}}) {
        Act(63, args);
        EXPECT_EQ(players[0]->GetAgendaHead(), nullptr) << args[0];
    }
    // Taking an item and giving it straight back shows which one the pool lends next, since the
    // last one returned goes out first.
    AgendaItem* spare = pool->Acquire();
    pool->Release(spare);
    Act(63, {1, 12, 0xFF, 100});
    auto* effect = dynamic_cast<CPaletteEffect*>(players[0]->GetAgendaHead());
    ASSERT_NE(effect, nullptr);
    // The failed ones went back to the pool, which lends the last one back first.
    EXPECT_EQ(effect, spare);
    EXPECT_NE(effect->fade, nullptr);
    effect->Remove();
}

}  // namespace
