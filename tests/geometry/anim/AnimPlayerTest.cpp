/*
 * Plays assemblies on a four-component owner and checks the frames posed, the messages posted and
 * the state left behind. A test writes animations and assemblies through Load, starts one with
 * Play, and steps it with Run, which turns the root's x back into frame numbers. Assemblies have
 * to be loaded before Find can give one to the player, and the player has to be bound to the owner
 * first. Tests that run several cases put back the library, the player and, where messages are
 * counted, the log. The expected numbers assume 30 ticks a second, so a segment at 30 frames a
 * second moves one frame a tick.
 */
#include <algorithm>
#include <cmath>

#include "tests/geometry/anim/AnimFixture.h"

namespace {

using namespace animtest;

// Turns about z, the same at every frame, on a track of type 2.
writers::WbaTrack Turn(int frames, float degrees) {
    // The axes string starts with z, so the first angle of each triple is the turn about z and the
    // other two stay 0.
    writers::WbaTrack t;
    t.type = 2;
    t.positions = {{0.0f, 0.0f, 0.0f}};
    for (int f = 0; f < frames; ++f) t.angles.push_back({degrees, 0.0f, 0.0f});
    t.axes = "zxy";
    return t;
}

// Holds the owner and the player bound to it. The library and the message log come from the base
// fixture, so a test that loops over cases has to reset those as well as the player.
class AnimPlayerTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        player.Bind(&owner);
    }
    // Loads the assemblies and the animation "walk": 30 frames of two tracks,
    // the root moving one unit a frame along x, the second turned 1 radian.
    void Load(const std::vector<writers::AssmAssembly>& list, float degrees = 57.29578f) {
        // Track 0 of "walk" carries the frame number in its x and track 1 the turn. "turn" has the
        // same rotation on both tracks, so the mean angle over its tracks equals the angle of
        // either.
        WriteAnimation("walk", Animation("walk", 30, {Positions(30), Turn(30, degrees)}));
        WriteAnimation("turn", Animation("turn", 30, {Turn(30, degrees), Turn(30, degrees)}));
        WriteAssemblies(list);
        LoadAssemblies();
    }
    const AnimDB* Find(const char* name) { return library.FindAssembly(name); }
    // Runs ticks and gives the frames posed, read back from the root's x.
    std::vector<int> Run(int ticks) {
        std::vector<int> frames;
        for (int i = 0; i < ticks; ++i) {
            player.Update();
            // Element 3 is the x translation. Rounding takes out float error, so frame 12 reads as
            // 12 even when x is 11.9999.
            frames.push_back(static_cast<int>(std::lround(owner.components[0].local.GetMatrix()[3])));
        }
        return frames;
    }

    Owner owner{4};
    AnimPlayer player;
};

// The blend time is the mean slerp angle times the factor, at most 0.35 seconds. The slerp angle
// is half the turn: 1 radian gives 0.5, and 0.5 * 0.2 = 0.1 s. A turn of 171 degrees gives about
// 1.49, and 1.49 * 0.5 = 0.75 is cut to 0.35.
TEST_F(AnimPlayerTest, BlendTimeFromTheMeanTurnAndTheFactor) {
    struct Case {
        const char* label;
        float fastFps;
        float degrees;
        bool blends;
        float seconds;
    };
    const Case cases[] = {
        {"no blend factor", 0.0f, 57.29578f, false, 0.0f},
        {"a mean slerp angle of 0.5 with 0.2", 0.2f, 57.29578f, true, 0.1f},
        {"long blends are capped", 0.5f, 171.0f, true, 0.35f},
    };
    for (const Case& c : cases) {
        library = AnimLibrary();
        player = AnimPlayer();
        player.Bind(&owner);
        // The angle is measured from the owner's present pose, so every case has to start from
        // unturned components for the table's numbers to hold.
        for (int i = 0; i < owner.componentCount; ++i) owner.components[i].local.Init(false);
        Load({{"AA_Turn", {{"turn", "", 0, 29, 30, 30, c.fastFps, -1}}, {}}}, c.degrees);
        player.Play(Find("AA_Turn"));
        EXPECT_EQ(player.blending, c.blends) << c.label;
        if (c.blends) {
            EXPECT_NEAR(player.blendTime, c.seconds, 1e-4f) << c.label;
        }
    }
}

TEST_F(AnimPlayerTest, ABlendEndsOnTheTargetPose) {
    Load({{"AA_Turn", {{"turn", "", 0, 29, 30, 30, 0.2f, -1}}, {}}});
    player.Play(Find("AA_Turn"));
    ASSERT_TRUE(player.blending);
    // A blend of 0.1 s lasts about three ticks of 1/30 s. The bound of four leaves room for
    // rounding and keeps a blend that does not end from hanging the test.
    for (int i = 0; i < 4 && player.blending; ++i) player.Update();
    EXPECT_FALSE(player.blending);
    // One radian about z: m10 = sin(1).
    EXPECT_NEAR(owner.components[1].local.GetMatrix()[4], std::sin(1.0f), 1e-3f);
}

TEST_F(AnimPlayerTest, AnAnimationWithoutRotationsStartsWithoutABlend) {
    // The factor of 0.5 would ask for a blend, but a lone position track gives no slerp angle to
    // take a mean of.
    WriteAnimation("slide", Animation("slide", 5, {Positions(5)}));
    WriteAssemblies({{"AA_Slide", {{"slide", "", 0, 4, 30, 30, 0.5f, -1}}, {}}});
    LoadAssemblies();
    player.Play(Find("AA_Slide"));
    EXPECT_FALSE(player.blending);
    EXPECT_EQ(player.GetState(), kAnimPlaying);
}

TEST_F(AnimPlayerTest, TheTriggerFrameIsNeverSkipped) {
    // Rates of 1 to 20 frames a tick from frame 10: frame 12 is posed and fires once.
    for (int fps : {30, 60, 150, 300, 600}) {
        library = AnimLibrary();
        player = AnimPlayer();
        player.Bind(&owner);
        Log().clear();
        Load({{"AA_Walk",
               {{"walk", "", 10, 29, 30, static_cast<float>(fps), 0, 1}},
               {{0, 12, "id_MSG_Hit", "", 0, 0}}}});
        player.Play(Find("AA_Walk"));
        // Four ticks are enough at the slowest rate, which poses 10, 11, 12 and 13.
        const std::vector<int> frames = Run(4);
        EXPECT_NE(std::find(frames.begin(), frames.end(), 12), frames.end()) << fps;
        ASSERT_FALSE(Log().empty()) << fps;
        EXPECT_EQ(Log()[0], (Posted{2, 1, 0, 2})) << fps;
        // Counts message 1 alone, because at the high rates the segment can also end within these
        // ticks and add its end message: 12 + 20 is already past frame 29.
        EXPECT_EQ(std::count_if(Log().begin(), Log().end(), [](const Posted& p) { return p.message == 1; }),
                  1)
            << fps;
    }
}

TEST_F(AnimPlayerTest, TriggerFrameHoldsTheStepAndGoesOnFromIt) {
    // 150 frames a second is 5 a tick. From 10 the step would land on 15, so it is cut short at
    // the trigger on 12, and the next full step counts from there: 12 + 5 = 17.
    Load({{"AA_Walk", {{"walk", "", 10, 29, 30, 150, 0, 1}}, {{0, 12, "id_MSG_Hit", "", 0, 0}}}});
    player.Play(Find("AA_Walk"));
    EXPECT_EQ(Run(3), (std::vector<int>{10, 12, 17}));
}

TEST_F(AnimPlayerTest, KeepsTheFrameRateWhenTheTickTimeChanges) {
    Load({{"AA_Walk", {{"walk", "", 0, 29, 30, 30, 0, 1}}, {}}});
    player.Play(Find("AA_Walk"));
    TickTimeValue() = 1.0f / 15.0f;
    Run(1);
    EXPECT_NEAR(player.frameStep, 1.0f, 1e-5f);  // frame step scaled by tick time * previous rate
}

TEST_F(AnimPlayerTest, BackwardSegmentStopsAtItsEnd) {
    // A first frame above the last one makes the segment run backward. 60 frames a second is 2 a
    // tick, so frame 0 comes on the sixth tick, and the seventh shows that the pose stays there.
    Load({{"AA_Back", {{"walk", "", 10, 0, 30, 60, 0, -1}}, {}}});
    player.Play(Find("AA_Back"));
    EXPECT_EQ(player.direction, 2);
    EXPECT_LT(player.frameStep, 0.0f);
    EXPECT_EQ(Run(7), (std::vector<int>{10, 8, 6, 4, 2, 0, 0}));
    EXPECT_EQ(player.GetState(), kAnimIdle);
}

// A pass over frames 0 to 4 takes five ticks, so three passes need 15 and the 20 ticks run beyond
// the end. A loop count of 0 repeats without an end, and -1 plays a single pass.
TEST_F(AnimPlayerTest, LoopCounts) {
    struct Case {
        const char* label;
        int loops;
        int ticks;
        int messages;  // trigger messages posted (1) and end messages (40)
        int ends;
        int32_t state;
    };
    const Case cases[] = {
        {"three passes fire the trigger once", 3, 20, 1, 1, kAnimIdle},
        {"repeat until replaced posts no triggers", 0, 20, 0, 0, kAnimPlaying},
        {"play once", -1, 20, 1, 1, kAnimIdle},
    };
    for (const Case& c : cases) {
        library = AnimLibrary();
        player = AnimPlayer();
        player.Bind(&owner);
        Log().clear();
        Load({{"AA_Loop", {{"walk", "", 0, 4, 30, 30, 0, c.loops}}, {{0, 2, "id_MSG_Hit", "", 0, 0}}}});
        player.Play(Find("AA_Loop"));
        const std::vector<int> frames = Run(c.ticks);
        int hits = 0, ends = 0, passes = 0;
        // The conditional picks which counter to raise. Whatever is not message 1 counts as an
        // end, so an unexpected message would show up as a wrong number of ends.
        for (const Posted& p : Log()) (p.message == 1 ? hits : ends) += 1;
        // Counts the jumps from frame 4 back to 0. Three passes have two such joins.
        for (size_t i = 1; i < frames.size(); ++i) passes += frames[i] == 0 && frames[i - 1] == 4;
        EXPECT_EQ(hits, c.messages) << c.label;
        EXPECT_EQ(ends, c.ends) << c.label;
        EXPECT_EQ(player.GetState(), c.state) << c.label;
        if (c.loops == 3) {
            EXPECT_EQ(passes, 2) << c.label;
        }
    }
}

TEST_F(AnimPlayerTest, TheEndMessageReachesTheOwnerOrTheRedirectedTarget) {
    Load({{"AA_Short", {{"walk", "", 0, 1, 30, 30, 0, -1}}, {}},
          {"AA_Next", {{"walk", "", 5, 6, 30, 30, 0, -1}}, {}}});
    player.Play(Find("AA_Short"));
    player.PlayAt(Find("AA_Next"), 0.0f, 1);  // waits for the current one
    // Two ticks pose frames 0 and 1, and the third lets the waiting assembly take over.
    Run(3);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], (Posted{2, kAnimEndMessage, 0, -1}));
    EXPECT_EQ(player.assembly, Find("AA_Next"));
    // Replaces target, message and value of the end notice. It comes after AA_Next has become
    // current, because starting an assembly can put the default notice back, as the restart test
    // shows.
    player.SetNotify(7, 55, 9);
    Run(3);
    EXPECT_EQ(Log().back(), (Posted{7, 55, 9, -1}));
}

TEST_F(AnimPlayerTest, AHandOverStartsTheWaitingAssemblyWhereItSays) {
    // The last two trigger values name the place to go on from: segment 1, frame 7. Without them
    // AA_Follow would begin at its own first frame, 0.
    Load({{"AA_Lead", {{"walk", "", 0, 20, 30, 30, 0, -1}}, {{0, 3, "id_MSG_HandOver", "AA_Follow", 1, 7}}},
          {"AA_Follow", {{"walk", "", 0, 2, 30, 30, 0, -1}, {"walk", "", 5, 9, 30, 30, 0, -1}}, {}}});
    player.Play(Find("AA_Lead"));
    player.PlayAt(Find("AA_Follow"), 0.0f, 1);
    // Four ticks pose frames 0 to 3, which brings the lead to its trigger.
    Run(4);
    EXPECT_EQ(player.assembly, Find("AA_Follow"));
    EXPECT_EQ(player.segmentIndex, 1);
    EXPECT_EQ(Run(1), (std::vector<int>{7}));
    EXPECT_TRUE(Log().empty());  // a hand-over posts nothing
}

TEST_F(AnimPlayerTest, RestartingOrResumingKeepsThePlace) {
    Load({{"AA_Walk", {{"walk", "", 0, 29, 30, 30, 0, -1}}, {}}});
    player.Play(Find("AA_Walk"));
    Run(3);
    player.SetNotify(9, 9, 9);
    // Playing the assembly that is already current does not rewind it: frames 0 to 2 are done, so
    // 3 comes next. The end notice does go back to its default.
    player.Play(Find("AA_Walk"));
    EXPECT_EQ(player.endNotify.message, kAnimEndMessage);
    EXPECT_EQ(Run(1), (std::vector<int>{3}));
    // Holding repeats the last posed frame, and Play then resumes with the one after it.
    player.SetState(kAnimHeld);
    EXPECT_EQ(Run(2), (std::vector<int>{3, 3}));
    player.Play(Find("AA_Walk"));
    EXPECT_EQ(Run(1), (std::vector<int>{4}));
}

TEST_F(AnimPlayerTest, SegmentDurationOnlyForTheCurrentSegment) {
    Load({{"AA_Two", {{"walk", "", 0, 10, 30, 30, 0, -1}, {"walk", "", 0, 10, 30, 30, 0, -1}}, {}}});
    player.Play(Find("AA_Two"));
    const float step = player.frameStep;
    player.SetSegmentDuration(1, 0.1f);
    // Compared exactly, since a call for a segment that is not current must leave the step
    // untouched.
    EXPECT_EQ(player.frameStep, step);
    player.SetSegmentDuration(0, 1.0f);
    // Ten frames spread over one second, or 30 ticks, make a third of a frame a tick.
    EXPECT_NEAR(player.frameStep, 10.0f / 30.0f, 1e-6f);
}

TEST_F(AnimPlayerTest, SegmentsThatCannotPlayAreSkipped) {
    // Five tracks are one more than the owner has components, so this segment cannot be posed.
    WriteAnimation("wide", Animation("wide", 3, std::vector<writers::WbaTrack>(5, Positions(3))));
    Load({{"AA_Gaps",
           {{"nothere", "", 0, 1, 30, 30, 0, -1},
            {"wide", "", 0, 1, 30, 30, 0, -1},
            {"walk", "", 3, 4, 30, 30, 0, -1}},
           {}},
          {"AA_None", {{"nothere", "", 0, 1, 30, 30, 0, -1}}, {}}});
    player.Play(Find("AA_Gaps"));
    EXPECT_EQ(player.segmentIndex, 2);
    EXPECT_EQ(
        ReporterCapture::Last(),
        "Assembly AA_Gaps: animation wide has 5 tracks for a model of 4 components; its segment is skipped.");
    // A new player has no state from AA_Gaps, so the idle state and the false from Update come
    // from AA_None having no playable segment.
    AnimPlayer other;
    other.Bind(&owner);
    other.Play(Find("AA_None"));
    EXPECT_EQ(other.GetState(), kAnimIdle);
    EXPECT_FALSE(other.Update());
}

}  // namespace
