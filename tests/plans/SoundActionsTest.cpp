/*
 * Runs the plan functions that play sounds, and the decision that asks about the background,
 * against a real audio manager and scene, then checks which sounds the mixer's voices hold. The
 * fixture writes tones, a sound list and a ladder to disk, builds both managers from them and
 * registers four objects, of which 24 owns the interactor. A test builds an instruction by hand,
 * passes it to the function found under its first operand, and reads back the voices, sound levels
 * or choice. The last test needs none of this and checks a plain index function.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plans/PlanTables.h"
#include "plans/actions/RokActions.h"
#include "plans/base/Interactor.h"
#include "scene/EngineObject.h"
#include "scene/ObjectDef.h"
#include "scene/Sceneman.h"
#include "tests/app/audio/AudioFixture.h"
#include "tools/writers/GameConfigWriter.h"

namespace {

using writers::SoundListLine;

// Builds an instruction without a decoder: the first word becomes the function number and the
// others its operands. Words are cast to signed, so 0xFFFFFFFF arrives as -1.
PlanInstruction Instruction(std::vector<uint32_t> words) {
    PlanInstruction instruction;
    instruction.count = uint16_t(words.size());
    for (uint32_t w : words) {
        PlanOperand operand;
        operand.value = int32_t(w);
        instruction.operands.push_back(std::move(operand));
    }
    return instruction;
}

// Sounds 0..3 in groups 2, 3, 3 and 666; 15 is the match background.
class PlanSoundTest : public audiotest::AudioTest {
protected:
    // The order matters: the tones and the list must be on disk before the audio manager is made,
    // the ladder before the scene manager, and object 24 must be registered before the interactor
    // can take it as owner.
    void SetUp() override {
        AudioTest::SetUp();
        std::vector<SoundListLine> lines = {{"g2", 10, 2, 0}, {"g3a", 10, 3, 0}, {"g3b", 10, 3, 0}};
        // Filling up to index 15 gives sixteen sounds in all, so 16 is the first number past the
        // list.
        for (int i = 3; i < 16; ++i) lines.push_back({"bg" + std::to_string(i), 10, 666, 0});
        for (const SoundListLine& l : lines) WriteTone(l.name, 40000);
        WriteList(lines);
        audio = &MakeManager();
        writers::WriteGauntletCfg(dataDir, {{1, 2}});  // the scene manager reads its ladder
        scene = new Sceneman();
        g_GameSingletons[GameSingletons::Sceneman].Reset(scene);
        for (int id : {0, 1, 2, 24}) {
            ObjectDef def;
            def.name = "Object " + std::to_string(id);
            def.modelFile = "null";
            scene->RegisterObject(id, std::make_unique<EngineObject>(id, &def));
        }
        interactor.owner = scene->GetObject(24);
        FillPlanFunctionTables();
    }
    void TearDown() override {
        // The scene goes first, while the audio set up before it still stands; the fixture's scene
        // pointer is dead from here on.
        g_GameSingletons[GameSingletons::Sceneman].Destroy();
        AudioTest::TearDown();
    }

    // The sounds that voices play, in voice order.
    std::vector<int> Playing() const {
        std::vector<int> playing;
        for (const MixerVoice& v : g_SoundDevice.Mixer()->voices) {
            if (v.sound) playing.push_back(v.sound->index);
        }
        return playing;
    }
    // Runs action n, or decision n with a choice, as the interpreter does.
    static void Run(PlanKind kind, const PlanInstruction& instruction, Interactor* interactor, int16_t* code,
                    uint32_t value) {
        const int32_t n = plan::OperandValue(instruction, 0);
        const bool action = kind == PlanKind::Action;
        // Just one of the two result slots is passed: an action gets the path code and a null
        // choice, a decision the reverse.
        PlanCall call(interactor, instruction, action ? code : nullptr, action ? nullptr : code, value);
        const PlanFn fn = action ? FindActionFunction(n) : FindDecisionFunction(n);
        // A failed ASSERT leaves only this helper, so the calling test still goes on to its own
        // checks.
        ASSERT_NE(fn, nullptr);
        fn(call);
    }
    void Place(int id, float x, float y, float z) {
        float* p = scene->GetObject(id)->GetPosition();
        p[0] = x, p[1] = y, p[2] = z;
    }

    AudioMgr* audio = nullptr;
    Sceneman* scene = nullptr;
    MsgInteractor interactor;
};

// One call and its outcome: words holds the function number and its operands, trigger the value
// handed to the call, and playing the sound indices expected in voice order.
struct ActionCase {
    const char* name;
    std::vector<uint32_t> words;
    uint32_t trigger;
    bool soundOff;
    std::vector<int> playing;
};

class PlanSoundActions : public PlanSoundTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(PlanSoundActions, PlayTheNamedSound) {
    const ActionCase& c = GetParam();
    audio->soundOff = c.soundOff ? 1 : 0;
    // Levels start at 9 so that the zeros expected after action 7 must have been written by the
    // action.
    for (int i = 0; i < 3; ++i) audio->GetSound(i)->levels[0] = audio->GetSound(i)->levels[1] = 9;
    PlanInstruction instruction = Instruction(c.words);
    // The 5 stands for a path code already set, which these actions have to leave alone.
    int16_t pathCode = 5;
    Run(PlanKind::Action, instruction, &interactor, &pathCode, c.trigger);
    EXPECT_EQ(Playing(), c.playing);
    EXPECT_EQ(pathCode, 5);
    if (c.words[0] == 7 && !c.playing.empty()) {
        EXPECT_EQ(audio->GetSound(c.playing[0])->levels[0], 0);
        EXPECT_EQ(audio->GetSound(c.playing[0])->levels[1], 0);
    }
}

constexpr uint32_t kData = kPlanMessageData;

// Where the operand is kData the group comes from the trigger: {12, kData} with trigger 3 plays
// sound 2, which is in group 3. With a plain operand the trigger is ignored, so {12, 2} with the
// same 3 plays sound 0 of group 2.
const ActionCase kActionCases[] = {
    {"Sound", {7, 1}, 0, false, {1}},
    {"SoundPastTheList", {7, 16}, 0, false, {}},
    {"NegativeSound", {7, 0xFFFFFFFF}, 0, false, {}},
    {"SoundWithoutOperand", {7}, 0, false, {}},
    {"GroupFromOperand", {12, 2}, 3, false, {0}},
    {"GroupFromMessage", {12, kData}, 3, false, {2}},
    {"GroupOutsideTheGroups", {12, kData}, 15, false, {}},
    {"GroupWhileOn", {13, kData}, 2, false, {0}},
    {"GroupWhileOff", {13, 2}, 0, true, {}},
    {"SoundWhileOn", {51, 2}, 0, false, {2}},
    {"SoundWhileOff", {51, 2}, 0, true, {}},
    // Action 51 takes its number as it is.
    {"SoundIgnoresMessageData", {51, kData}, 1, false, {}},
};

INSTANTIATE_TEST_SUITE_P(PlanSound, PlanSoundActions, ::testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected level falls by 30 for each unit of distance: 200 gives -6000 and 266 gives -7980.
// At 267 nothing plays, so the limit lies between the last two.
TEST_F(PlanSoundTest, NearSoundsPlayWithTheirDistanceAsAttenuation) {
    struct Case {
        float distance;
        bool plays;
        int level;
    };
    for (const Case& c : {Case{200, true, -6000}, Case{266, true, -7980}, Case{267, false, 0},
                          Case{300, false, 0}, Case{0, true, 0}}) {
        scene->humanDromer = scene->GetObject(1);
        Place(1, 10, 20, 30);
        // The offsets 0.6 and 0.8 form a right triangle with 1, so the straight-line distance is
        // c.distance itself: 200 becomes 120 in y and 160 in z.
        Place(24, 10, 20 + c.distance * 0.6f, 30 + c.distance * 0.8f);
        audio->GetSound(0)->levels[0] = 7;
        PlanInstruction instruction = Instruction({55, 0});
        Run(PlanKind::Action, instruction, &interactor, nullptr, 0);
        EXPECT_EQ(!Playing().empty(), c.plays) << c.distance;
        if (c.plays) {
            EXPECT_EQ(audio->GetSound(0)->levels[0], 0);
            EXPECT_NEAR(audio->GetSound(0)->levels[1], c.level, 1) << c.distance;
        }
        // Without this stop a sound from one round would still be in Playing() for the next and
        // spoil the cases that expect silence.
        audio->StopAllSounds();
    }
}

TEST_F(PlanSoundTest, WithoutAHumanDromerTheViewedPlayerListens) {
    scene->humanDromer = nullptr;
    scene->viewedPlayer = 2;
    // Player 0 is 1100 away from the source, out of range, while the viewed player 2 is 100 away.
    // Hearing the sound at -3000, 100 times -30, shows that player 2 was the listener.
    Place(0, 0, 0, 0);
    Place(2, 1000, 0, 0);
    Place(24, 1100, 0, 0);
    PlanInstruction instruction = Instruction({55, 1});
    Run(PlanKind::Action, instruction, &interactor, nullptr, 0);
    EXPECT_EQ(Playing(), std::vector<int>{1});
    EXPECT_EQ(audio->GetSound(1)->levels[1], -3000);
    // A number past the list plays nothing.
    instruction = Instruction({55, 40});
    Run(PlanKind::Action, instruction, &interactor, nullptr, 0);
    // Sound 1 is still playing from the first call, so an unchanged list means that nothing was
    // added.
    EXPECT_EQ(Playing(), std::vector<int>{1});
}

TEST_F(PlanSoundTest, BackgroundDecisionAsksWhetherTheMatchBackgroundPlays) {
    struct Case {
        bool backgroundPlaying;
        uint32_t value;
        int16_t choice;
    };
    const Case cases[] = {
        {true, 0, 1},  {true, 5, 0},  {true, 99, 0},  {true, 0xFFFFFFFF, 0},
        {false, 0, 2}, {false, 5, 2}, {false, 99, 2},
    };
    // While sound 15 plays, value 0 chooses 1 and the other values choose 0; while it is silent
    // the choice is 2 whatever the value. Starting choice at -7 would expose a call that wrote
    // nothing.
    for (const Case& c : cases) {
        audio->StopAllSounds();
        if (c.backgroundPlaying) audio->PlaySound(15);
        int16_t choice = -7;
        PlanInstruction instruction = Instruction({58, 1, 2, 3});
        Run(PlanKind::Decision, instruction, &interactor, &choice, c.value);
        EXPECT_EQ(choice, c.choice) << c.backgroundPlaying << " " << c.value;
    }
}

TEST(PlayerColObjIndex, PlayersOneToFiveHaveTheirIndices) {
    // The indices follow 3n + 1, so 4 gives 13 and 5 gives 16. Numbers outside that run, here 6
    // and -1, fall back to 1.
    const int16_t expected[] = {1, 4, 7, 10, 13, 16, 1};
    for (int n = 0; n <= 6; ++n) EXPECT_EQ(PlayerColObjIndex(n), expected[n]) << n;
    EXPECT_EQ(PlayerColObjIndex(-1), 1);
}

}  // namespace
