/*
 * Builds a small set of procedural animation clips and the assembly text that plays them, then
 * writes both into the data folder. Each clip is computed from two functions, one giving the turn
 * of a component at a frame and one the root's height, which Clip samples into one track per
 * component. The assembly text refers to clips by name and frame number, so a change to a clip's
 * name or length in SampleClips has to be matched in SampleAssemblyText.
 */
#include "tools/writers/SampleAnims.h"

#include <cmath>
#include <functional>

#include "base/CaseBlind.h"
#include "tools/writers/AnimWriter.h"
#include "tools/writers/TempDir.h"

namespace writers {

namespace fs = std::filesystem;

namespace {

// The sample dromer's sixteen components; the root stands at its pivot.
constexpr int kDromerComponents = 16;
constexpr float kRootHeight = 3.0f;
constexpr float kPi = 3.14159265f;

// Track indices of the components that the clips move. The others still get a track, with zero
// turns.
enum Component { kPelvis = 0, kChest = 2, kLeftArm = 3, kRightArm = 6, kLeftThigh = 10, kRightThigh = 13 };

// Per frame and component, the turn about x, y and z in degrees; the root's
// height per frame.
using Pose = std::function<std::array<float, 3>(int frame, int component)>;
using Height = std::function<float(int frame)>;

// Samples both functions for frames 0 to frames - 1. Tracks are added in component order, so a
// track's position in the list is its component number.
WbaAnimation Clip(const std::string& name, int frames, const Pose& pose, const Height& height) {
    WbaAnimation a;
    a.name = name;
    a.frameCount = static_cast<int16_t>(frames);
    a.lastFrame = static_cast<int16_t>(frames - 1);
    for (int c = 0; c < kDromerComponents; ++c) {
        WbaTrack t;
        t.axes = "xyz";
        if (c == kPelvis) {
            // The root alone moves, so it has one position per frame; the other tracks hold a
            // single position and turns only.
            t.type = 3;
            for (int f = 0; f < frames; ++f) t.positions.push_back({0.0f, 0.0f, height(f)});
        } else {
            // Rotation only: the component keeps its pivot.
            t.type = 2;
            t.positions = {{0.0f, 0.0f, 0.0f}};
        }
        for (int f = 0; f < frames; ++f) t.angles.push_back(pose(f, c));
        a.tracks.push_back(t);
    }
    return a;
}

// One full sine cycle over the clip. Dividing by frames, not frames - 1, keeps the last frame from
// repeating the first when it loops: with 16 frames the peak is at 4 and the trough at 12.
float Wave(int frame, int frames) {
    return std::sin(2.0f * kPi * static_cast<float>(frame) / static_cast<float>(frames));
}

// Runs from 0 on the first frame to exactly 1 on the last, as 9 / 9 for frame 9 of 10. It needs at
// least two frames, or it divides by zero.
float Ramp(int frame, int frames) {
    return static_cast<float>(frame) / static_cast<float>(frames - 1);
}

std::vector<WbaAnimation> SampleClips() {
    const Height standing = [](int) { return kRootHeight; };
    return {
        Clip(
            "idle", 2, [](int, int) { return std::array<float, 3>{}; }, standing),
        Clip(
            "skate", 16,
            [](int f, int c) {
                // Each arm swings with the opposite thigh, up to 25 degrees either way.
                const float s = 25.0f * Wave(f, 16);
                switch (c) {
                    case kLeftThigh:
                    case kRightArm:
                        return std::array<float, 3>{s, 0.0f, 0.0f};
                    case kRightThigh:
                    case kLeftArm:
                        return std::array<float, 3>{-s, 0.0f, 0.0f};
                    default:
                        return std::array<float, 3>{};
                }
            },
            standing),
        Clip(
            "check", 10,
            [](int f, int c) {
                const float r = Ramp(f, 10);
                if (c == kChest) return std::array<float, 3>{-35.0f * r, 0.0f, 0.0f};
                if (c == kLeftArm || c == kRightArm) return std::array<float, 3>{-70.0f * r, 0.0f, 0.0f};
                return std::array<float, 3>{};
            },
            standing),
        Clip(
            "throw", 12,
            [](int f, int c) {
                // The arm sweeps from 90 to -60 degrees while the chest turns from 30 to -30.
                if (c == kRightArm) return std::array<float, 3>{90.0f - 150.0f * Ramp(f, 12), 0.0f, 0.0f};
                if (c == kChest) return std::array<float, 3>{0.0f, 0.0f, 30.0f - 60.0f * Ramp(f, 12)};
                return std::array<float, 3>{};
            },
            standing),
        Clip(
            "fall", 15,
            [](int f, int c) {
                // The root tips to 80 degrees about y while its height sinks from 3.0 to 0.8, so
                // both reach their end on frame 14.
                if (c == kPelvis) return std::array<float, 3>{0.0f, 80.0f * Ramp(f, 15), 0.0f};
                return std::array<float, 3>{};
            },
            [](int f) { return kRootHeight - 2.2f * Ramp(f, 15); }),
    };
}

}  // namespace

std::string SampleAssemblyText() {
    // The first three stand first so that the plan symbols keep their numbers.
    const AssmSegment skate{"skate", "glide", 0, 15, 30, 30, 0.2f, 0};
    // Copies the skate segment with both rates set to the same value, so one 16-frame clip serves
    // every skating assembly at its own speed.
    auto at = [&](float fps) {
        AssmSegment s = skate;
        s.slowFps = s.fps = fps;
        return s;
    };
    // Frame numbers stay inside the clips: 15 is the last of skate's 16 frames, 9 the last of
    // check's 10. AA_Fall plays its clip to frame 14, then names the same frames from 14 back to 0
    // to get up.
    return AssemblyFileText({
        {"AA_Idle", {{"idle", "stand", 0, 1, 30, 30, 0.2f, 0}}, {}},
        {"AA_Run", {at(45)}, {}},
        {"AA_TurnLeft", {at(30)}, {}},
        {"AA_Skate_Std", {at(30)}, {}},
        {"AA_Skatefast", {at(45)}, {}},
        {"AA_LimpSkate", {at(15)}, {}},
        {"AA_LimpSpeed", {at(22)}, {}},
        {"AA_Check", {{"check", "lunge", 0, 9, 30, 30, 0.2f, -1}}, {{0, 5, "id_MSG_Hit", "", 0, 0}}},
        {"AA_Throw", {{"throw", "release", 0, 11, 30, 30, 0.2f, -1}}, {{0, 6, "id_MSG_RokLoose", "", 0, 0}}},
        {"AA_Fall",
         {{"fall", "down", 0, 14, 30, 30, 0.2f, -1}, {"fall", "get up", 14, 0, 15, 15, 0.0f, -1}},
         {}},
    });
}

void WriteSampleAnimations(const fs::path& dataDir) {
    const fs::path folder = dataDir / "AnimData";
    fs::create_directories(folder);
    // One assembly file whatever the case of a name written before.
    std::error_code ec;
    // Where file names are case-sensitive, a list written earlier as AnimAssm.TXT would remain
    // beside the new one, so it is removed before the write. With the error code, a folder that
    // can't be opened gives an empty loop.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (EqualsNoCase(entry.path().filename().string(), "animassm.txt")) fs::remove(entry.path(), ec);
    }
    WriteFileText(folder / "AnimAssm.txt", SampleAssemblyText());
    for (const WbaAnimation& a : SampleClips()) {
        const std::vector<uint8_t> bytes = WbaFileBytes(a);
        // The file takes the clip's name, the same name the assembly segments begin with.
        WriteFileBytes(folder / (a.name + ".wba"), bytes.data(), bytes.size());
    }
}

}  // namespace writers
