/*
 * Tests the packed number formats and the reading of animation files. Most file tests describe an
 * animation, turn it into bytes with the writer, and then either hand the bytes to
 * LoadAnimationBytes or put them on disk and ask the library by name. Failures come in two kinds:
 * a wrong file header or a missing file gives a message and a null set, while damage past that
 * header is fatal. The last tests pose matrices from loaded tracks and check which elements were
 * written.
 */
#include <cmath>
#include <cstring>

#include "base/BoundedReader.h"
#include "geometry/TransformObject.h"
#include "tests/geometry/anim/AnimFixture.h"

namespace {

using namespace animtest;

// Copies the bit pattern, so a float can be named exactly: 0x3F7FFFFF is the largest one below 1.
float Bits(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

struct PackCase {
    const char* label;
    float value;
    uint16_t packed;
    float unpacked;
};

// Packed 0 reads back as 2^-15, so zero does not survive the trip. Near 0.5 the packed step is
// 2^-12: an excess of 3 * 2^-14 is three quarters of a step and rounds up, while 2^-14 is a
// quarter and rounds down.
TEST(PackedFloat16, RoundTrips) {
    const PackCase cases[] = {
        {"one", 1.0f, 0x7800, 1.0f},
        {"minus one", -1.0f, 0xF800, -1.0f},
        {"tiny reads as two to the minus fifteen", 3e-5f, 0, std::ldexp(1.0f, -15)},
        {"zero", 0.0f, 0, std::ldexp(1.0f, -15)},
        {"dropped bits above half round up", 0.5f + 3 * std::ldexp(1.0f, -14),
         PackFloat16(0.5f + std::ldexp(1.0f, -12)), 0.5f + std::ldexp(1.0f, -12)},
        {"dropped bits below half round down", 0.5f + std::ldexp(1.0f, -14), PackFloat16(0.5f), 0.5f},
        {"rounding carries into the exponent", Bits(0x3F7FFFFF), 0x7800, 1.0f},
    };
    for (const PackCase& c : cases) {
        EXPECT_EQ(PackFloat16(c.value), c.packed) << c.label;
        EXPECT_EQ(UnpackFloat16(PackFloat16(c.value)), c.unpacked) << c.label;
    }
}

TEST(PackEulerFrames, FirstAngleBelongsToFirstAxis) {
    // One frame of three angles. With the order "zxy" the 90 belongs to z and takes (1, 0, 0) to
    // (0, 1, 0); given to x instead, it would leave that vector where it is.
    const float angles[3] = {90.0f, 0.0f, 0.0f};
    PackedRotation out[1];
    TransformObject scratch;
    PackEulerFrames(angles, out, 1, "zxy", scratch);
    TransformObject t;
    // Fills the matrix inside t, which RotateVector then applies.
    UnpackRotation(out[0], t.GetMatrix());
    Vec3 p{1.0f, 0.0f, 0.0f}, q;
    t.RotateVector(&p, &q);
    EXPECT_NEAR(q.x, 0.0f, 1e-3f);
    EXPECT_NEAR(q.y, 1.0f, 1e-3f);
    EXPECT_NEAR(q.z, 0.0f, 1e-3f);
}

class AnimFileTest : public AnimTest {
protected:
    // Goes through the disk and the library's lookup by name, so a test that loads several
    // animations should give each its own name. The result is null if the file is refused.
    AnimClipSet* Load(const writers::WbaAnimation& a) {
        WriteAnimation(a.name, a);
        return library.GetAnimation(a.name.c_str());
    }
};

struct HeaderCase {
    const char* label;
    int32_t type;
    int16_t major, minor, patch;
    const char* message;  // null: accepted
};

// The animation is written as NAME but loaded as "name": the messages show the first spelling and
// an accepted set carries the second. Version 2.0.0 counts as earlier, so a lower minor number
// decides even under a higher major one.
TEST_F(AnimFileTest, HeaderTypeAndVersion) {
    const HeaderCase cases[] = {
        {"current", 4, 1, 1, 0, nullptr},
        {"greater patch", 4, 1, 1, 1,
         "Animation file NAME version is greater than the version expected for the game."},
        {"older minor", 4, 1, 0, 0,
         "Animation file NAME version is ealier than the version expected for the game."},
        {"newer major, older minor", 4, 2, 0, 0,
         "Animation file NAME version is ealier than the version expected for the game."},
        {"a model file", 2, 1, 1, 0, "Error: AnimationFileType expected - ModelFileType encountered!"},
    };
    for (const HeaderCase& c : cases) {
        writers::WbaAnimation a = Animation("NAME", 2, {Positions(2)});
        a.fileType = c.type;
        a.major = c.major;
        a.minor = c.minor;
        a.patch = c.patch;
        const auto bytes = writers::WbaFileBytes(a);
        // Without this, Last() could return the message of the case before.
        ReporterCapture::Shown().clear();
        AnimClipSet* set = LoadAnimationBytes(bytes, "name", &library, &AnimLibrary::AddAnimation);
        if (c.message) {
            EXPECT_EQ(set, nullptr) << c.label;
            EXPECT_EQ(ReporterCapture::Last(), c.message) << c.label;
        } else {
            ASSERT_NE(set, nullptr) << c.label;
            EXPECT_EQ(set->name, "name");
        }
    }
}

TEST_F(AnimFileTest, MissingFileAndShortHeaderAreMessages) {
    EXPECT_EQ(library.GetAnimation("none"), nullptr);
    EXPECT_NE(ReporterCapture::Last().find("could not be opened!"), std::string::npos);
    // Too short for the file header itself, which is a message; a cut in the AnimHeader that
    // follows is fatal, as DamagedFilesAreFatal shows.
    const std::vector<uint8_t> shortHeader(20, 0);
    EXPECT_EQ(LoadAnimationBytes(shortHeader, "x", &library, &AnimLibrary::AddAnimation), nullptr);
    EXPECT_EQ(ReporterCapture::Last(), "Error reading Animation file header!");
}

// Every segment that names an animation asks the library for it: a file that
// is missing or refused is read, and reported, once a run.
TEST_F(AnimFileTest, ARefusedFileIsReadOnce) {
    writers::WbaAnimation a = Animation("BAD", 2, {Positions(2)});
    a.fileType = 2;
    WriteAnimation("BAD", a);
    ReporterCapture::Shown().clear();
    // Five requests but two names once case is ignored, so two messages are expected, in the order
    // the names were first asked for.
    for (const char* name : {"BAD", "bad", "BAD", "none", "NONE"})
        EXPECT_EQ(library.GetAnimation(name), nullptr);
    ASSERT_EQ(ReporterCapture::Shown().size(), 2u);
    EXPECT_NE(ReporterCapture::Shown()[0].find("AnimationFileType expected"), std::string::npos);
    EXPECT_NE(ReporterCapture::Shown()[1].find("could not be opened!"), std::string::npos);
}

// damage may cut the bytes directly, or change the description and build the bytes again from it.
struct DamagedCase {
    const char* label;
    void (*damage)(writers::WbaAnimation&, std::vector<uint8_t>&);
    const char* fatal;
};

TEST_F(AnimFileTest, DamagedFilesAreFatal) {
    const DamagedCase cases[] = {
        {"header cut short", [](auto&, auto& b) { b.resize(48 + 10); }, "Error reading AnimHeader d!"},
        {"track cut short", [](auto&, auto& b) { b.resize(b.size() - 4); }, "Error loading animation d!"},
        {"more tracks than the file holds",
         [](auto& a, auto& b) {
             a.trackCount = 3000;
             b = writers::WbaFileBytes(a);
         },
         "Error loading animation d!"},
        {"negative frame count",
         [](auto& a, auto& b) {
             a.frameCount = -1;
             b = writers::WbaFileBytes(a);
         },
         "Error loading animation d!"},
        {"byte count short of the frames",
         [](auto& a, auto& b) {
             a.tracks[0].dataBytes = 12;
             b = writers::WbaFileBytes(a);
         },
         "Error loading animation d!"},
        {"type 7",
         [](auto& a, auto& b) {
             a.tracks[0].type = 7;
             b = writers::WbaFileBytes(a);
         },
         "ANIM SETUP ERROR: ONE_TRAN_3x3 format not yet support!"},
        {"type 8",
         [](auto& a, auto& b) {
             a.tracks[0].type = 8;
             b = writers::WbaFileBytes(a);
         },
         "ANIM SETUP ERROR: ALL_TRAN_3x3 format not yet support!"},
    };
    for (const DamagedCase& c : cases) {
        // Built afresh for each case, because damage alters both the description and the bytes.
        writers::WbaAnimation a = Animation("d", 3, {Positions(3)});
        std::vector<uint8_t> bytes = writers::WbaFileBytes(a);
        c.damage(a, bytes);
        // The load runs inside the callable so that its fatal report is captured and returned as
        // text for comparison.
        EXPECT_EQ(ReporterCapture::FatalOf(
                      [&] { LoadAnimationBytes(bytes, "d", &library, &AnimLibrary::AddAnimation); }),
                  c.fatal)
            << c.label;
    }
}

// A track of unknown type keeps its place in the array, so the tracks after it keep their indices,
// and its data has to be stepped over for the next track to read properly. Frame 1 at a step of 2
// gives x = 2 in m[3], the translation slot.
TEST_F(AnimFileTest, UnknownTrackTypesAreSkipped) {
    writers::WbaTrack odd = Positions(2);
    odd.type = 12;
    AnimClipSet* set = Load(Animation("odd", 2, {odd, Positions(2, 2.0f)}));
    ASSERT_NE(set, nullptr);
    float m[16] = {};
    EXPECT_FALSE(set->tracks[0].SetPose(m, 0));
    EXPECT_TRUE(set->tracks[1].SetPose(m, 1));
    EXPECT_EQ(m[3], 2.0f);
}

// setMoves and updateMoves are the expected return values of SetPose and UpdatePose, which tell
// whether a translation was written, not whether anything was: types 2 and 4 rotate and still
// return false.
struct PoseCase {
    const char* label;
    int32_t type;
    int16_t frame;
    bool setMoves, updateMoves;
    float x;       // translation x after SetPose, NaN when untouched
    bool rotates;  // the 3x3 part becomes the frame's rotation
};

TEST_F(AnimFileTest, PosesByTrackType) {
    // No pose below produces -7, so an element that still holds it was not written.
    const float untouched = -7.0f;
    const PoseCase cases[] = {
        {"positions", 1, 2, true, true, 2.0f, false},
        {"one position and rotations", 2, 1, false, false, untouched, true},
        {"positions and rotations", 3, 1, true, true, 1.0f, true},
        {"rotations of type 4", 4, 1, false, false, untouched, true},
        {"one position", 5, 2, true, false, 5.0f, false},
        {"positions only", 6, 1, true, true, 1.0f, false},
        {"frame past the end is clamped", 6, 40, true, true, 2.0f, false},
        {"negative frame is clamped", 6, -3, true, true, 0.0f, false},
    };
    for (const PoseCase& c : cases) {
        writers::WbaTrack t;
        t.type = c.type;
        t.axes = "zxy";
        const int frames = 3;
        // The other types get a single position. Types 2 and 4 have one in the file as well, yet
        // their rows expect the translation to stay untouched.
        const bool perFrame = c.type == 1 || c.type == 3 || c.type == 6;
        for (int f = 0; f < (perFrame ? frames : 1); ++f)
            t.positions.push_back({c.type == 5 ? 5.0f : static_cast<float>(f), 0.0f, 0.0f});
        // Types 2 to 4 carry rotations, 0, 90 and 180 degrees about z for the three frames.
        if (c.type >= 2 && c.type <= 4) {
            for (int f = 0; f < frames; ++f) t.angles.push_back({90.0f * static_cast<float>(f), 0.0f, 0.0f});
        }
        // Type and frame go into the name so that the three rows of type 6 become separate
        // animations: pose6_1, pose6_40 and, with -3 written as 0, pose6_0.
        AnimClipSet* set = Load(Animation(
            std::string("pose") + std::to_string(c.type) + "_" + std::to_string(c.frame < 0 ? 0 : c.frame),
            frames, {t}));
        ASSERT_NE(set, nullptr) << c.label;
        float set_m[16], upd_m[16];
        for (int i = 0; i < 16; ++i) set_m[i] = upd_m[i] = untouched;
        EXPECT_EQ(set->tracks[0].SetPose(set_m, c.frame), c.setMoves) << c.label;
        // Type 5 separates the two calls: its one position is written by SetPose, and UpdatePose
        // has nothing to change from frame to frame.
        EXPECT_EQ(set->tracks[0].UpdatePose(upd_m, c.frame), c.updateMoves) << c.label;
        EXPECT_FLOAT_EQ(set_m[3], c.x) << c.label;
        if (c.rotates) {
            // Frame 1 turns 90 degrees about z: (1, 0, 0) goes to (0, 1, 0).
            EXPECT_NEAR(set_m[4], 1.0f, 1e-3f) << c.label;
            EXPECT_NEAR(upd_m[4], 1.0f, 1e-3f) << c.label;
        } else if (c.type == 1) {
            // For type 1, SetPose writes a whole matrix with ones on the diagonal, while
            // UpdatePose leaves the 3x3 part alone. Types 5 and 6 leave that part alone in SetPose
            // too.
            EXPECT_EQ(set_m[0], 1.0f) << c.label;
            EXPECT_EQ(set_m[15], 1.0f) << c.label;
            EXPECT_EQ(upd_m[0], untouched) << c.label;
        } else {
            EXPECT_EQ(set_m[0], untouched) << c.label;
        }
    }
}

}  // namespace
