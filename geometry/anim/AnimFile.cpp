/*
 * Turns the bytes of an animation file into clips and writes one frame of a clip into a
 * component's matrix. Loading goes from the path through the checks of file header, type and
 * version to a reader callback, which gets the rest of the bytes. ReadAnimation takes the
 * animation header and then the tracks in turn from that one reader, so each track must use up
 * exactly its own bytes. Euler angles are turned into packed matrices at load, so posing a frame
 * only has to unpack nine numbers.
 */
#include "geometry/anim/AnimFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/FileSystem.h"
#include "app/core/PathString.h"
#include "base/BoundedReader.h"
#include "base/InstallDoor.h"
#include "base/LoadBudget.h"
#include "base/PrintableName.h"
#include "geometry/TransformObject.h"

namespace {

// Far above any animation: the largest track data is 32767 bytes and a file
// has at most a few dozen tracks.
constexpr uint64_t kMaxAnimFileBytes = 16u << 20;

// Copying the bytes is the defined way to see a float's bits; reading through a cast pointer would
// break the aliasing rules.
uint32_t FloatBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

float BitsFloat(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

float ReadFloat(BoundedReader& in) {
    return BitsFloat(in.U32());
}

// The data bytes a track of the type needs for frameCount frames, or -1 when
// the type keeps no data.
int64_t NeededBytes(int32_t type, int64_t frameCount) {
    // Twelve bytes are three floats: one position or one angle triple. For 10 frames, types 1 and
    // 6 need 120 bytes, types 2 and 4 need 132 with their single position, and type 3 needs 240.
    switch (type) {
        case 1:
        case 6:
            return 12 * frameCount;
        case 2:
        case 4:
            return 12 + 12 * frameCount;
        case 3:
            return 24 * frameCount;
        case 5:
            return 12;
        default:
            return -1;
    }
}

}  // namespace

uint16_t PackFloat16(float value) {
    uint32_t b = FloatBits(value);
    // Clearing all the bits drops the sign too, so a tiny negative value is stored as plain 0.
    if (std::fabs(static_cast<double>(value)) < 5e-5) b = 0;
    // Rounds to the eleven kept mantissa bits: low bits of 0x801 and up add one kept unit, while
    // an exact half, 0x800, is cut off.
    if ((b & 0xFFF) > 0x800) b += 0x1000;
    // The mask drops the sign and the upper exponent bits, which is why the magnitude must stay
    // below 2. 1.0 is 0x3F800000 and is stored as 0x7800.
    uint16_t p = static_cast<uint16_t>((b >> 12) & 0x7FFF);
    if (b & 0x80000000u) p |= 0x8000;
    return p;
}

float UnpackFloat16(uint16_t p) {
    // Puts back the exponent bits that packing masked off: 0x7800 shifts to 0x07800000 and becomes
    // 0x3F800000, which is 1.0 again.
    uint32_t b = (static_cast<uint32_t>(p & 0x7FFF) << 12) | 0x38000000u;
    if (p & 0x8000) b |= 0x80000000u;
    return BitsFloat(b);
}

void UnpackRotation(const PackedRotation& packed, float* matrix) {
    for (int r = 0; r < 3; ++r) {
        // Rows are four floats apart in the matrix. Elements 3, 7 and 11 are not touched, so a
        // translation written before this survives.
        for (int c = 0; c < 3; ++c) matrix[r * 4 + c] = UnpackFloat16(packed.m[r * 3 + c]);
    }
}

void PackEulerFrames(const float* angles, PackedRotation* out, int frameCount, const char axes[3],
                     TransformObject& scratch) {
    for (int f = 0; f < frameCount; ++f) {
        scratch.Init(false);
        // Goes from the last axis to the first, because a point is to be turned about the first
        // axis first. For the letters xyz the calls are RotateZ, RotateY, RotateX; index a keeps
        // each angle with its own letter.
        for (int a = 2; a >= 0; --a) {
            const float radians = angles[f * 3 + a] * 0.017453292f;
            const float c = std::cos(radians), s = std::sin(radians);
            switch (axes[a]) {
                case 'x':
                    scratch.cosX = c;
                    scratch.sinX = s;
                    scratch.RotateX();
                    break;
                case 'y':
                    scratch.cosY = c;
                    scratch.sinY = s;
                    scratch.RotateY();
                    break;
                case 'z':
                    scratch.cosZ = c;
                    scratch.sinZ = s;
                    scratch.RotateZ();
                    break;
                // The letters come straight from the file; an unknown one adds no rotation for its
                // angle.
                default:
                    break;
            }
        }
        const float* m = scratch.GetMatrix();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) out[f].m[r * 3 + c] = PackFloat16(m[r * 4 + c]);
        }
    }
}

// With 10 entries, frame 12 gives 9 and frame -3 gives 0. A count of 0 would give -1 for frame 0,
// so callers must test the count first.
int AnimClip::Clamp(int16_t frame, int count) const {
    if (frame < 0) return 0;
    return frame < count ? frame : count - 1;
}

// Adds to UpdatePose what stays the same over the frames: type 1 has no rotations and gets an
// identity, type 5 has a single position that is written only here. Types 2 and 4 write just a
// rotation and therefore return false.
bool AnimClip::SetPose(float* m, int16_t frame) const {
    switch (type) {
        case 1:
            if (positionCount == 0) return false;
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) m[r * 4 + c] = r == c ? 1.0f : 0.0f;
            }
            m[15] = 1.0f;
            break;
        case 5:
            if (positionCount == 0) return false;
            m[3] = positions[0].x;
            m[7] = positions[0].y;
            m[11] = positions[0].z;
            return true;
        default:
            break;
    }
    return UpdatePose(m, frame);
}

bool AnimClip::UpdatePose(float* m, int16_t frame) const {
    bool moved = false;
    if ((type == 1 || type == 3 || type == 6) && positionCount > 0) {
        const Vec3& p = positions[Clamp(frame, positionCount)];
        m[3] = p.x;
        m[7] = p.y;
        m[11] = p.z;
        moved = true;
    }
    if ((type == 2 || type == 3 || type == 4) && frameCount > 0 && rotations) {
        UnpackRotation(rotations[Clamp(frame, frameCount)], m);
    }
    return moved;
}

bool CheckAnimationVersion(const char* headerName, const DbVersion& expected, const DbVersion& found) {
    const int order = CompareDbVersion(expected, found);
    if (order < 0) {
        g_AppContext.ReportMessage(
            "Animation file %s version is ealier than the version expected for the game.", headerName);
    } else if (order > 0) {
        g_AppContext.ReportMessage(
            "Animation file %s version is greater than the version expected for the game.", headerName);
    }
    return order == 0;
}

bool ReadAnimTrack(AnimClip& clip, BoundedReader& in, const AnimHeader& header, const char* name) {
    AnimTrackHeader th;
    th.kept0 = static_cast<int16_t>(in.U16());
    th.kept1 = static_cast<int16_t>(in.U16());
    th.dataBytes = static_cast<int16_t>(in.U16());
    for (char& a : th.axes) a = static_cast<char>(in.U8());
    // Three shorts, three letters, these five bytes and the type make up the 18 bytes of
    // kAnimTrackHeaderSize.
    in.Skip(5);
    th.type = static_cast<int32_t>(in.U32());
    if (!in.Ok()) return false;
    clip.kept0 = th.kept0;
    clip.kept1 = th.kept1;
    clip.type = th.type;
    if (th.type == 7) g_AppContext.ReportError("ANIM SETUP ERROR: ONE_TRAN_3x3 format not yet support!");
    if (th.type == 8) g_AppContext.ReportError("ANIM SETUP ERROR: ALL_TRAN_3x3 format not yet support!");
    // Must come before the cast below, which would turn a negative size into a huge one.
    if (th.dataBytes < 0) return false;
    // Takes the declared bytes from the outer reader whatever the type, so the next track's header
    // is found even when this track is skipped.
    std::span<const uint8_t> data = in.Bytes(static_cast<uint64_t>(th.dataBytes));
    if (!in.Ok()) return false;
    const int64_t frames = header.frameCount;
    const int64_t needed = NeededBytes(th.type, frames);
    // The clip keeps its type but both counts stay 0, so SetPose and UpdatePose write nothing for
    // it.
    if (needed < 0) return true;  // a type the game has no use for: skipped
    // A count that does not match the frames would read past the data or leave
    // frames unset.
    if (th.dataBytes != needed) {
        g_AppContext.ReportMessage("Animation %s: a track of type %d holds %d data bytes for %d frames.",
                                   name, static_cast<int>(th.type), static_cast<int>(th.dataBytes),
                                   static_cast<int>(frames));
        return false;
    }
    BoundedReader d(data);
    auto readPositions = [&](int count) {
        clip.positions = std::make_unique<Vec3[]>(static_cast<size_t>(count));
        clip.positionCount = static_cast<int16_t>(count);
        for (int i = 0; i < count; ++i) {
            clip.positions[i].x = ReadFloat(d);
            clip.positions[i].y = ReadFloat(d);
            clip.positions[i].z = ReadFloat(d);
        }
    };
    clip.frameCount = header.frameCount;
    const int f = header.frameCount;
    switch (th.type) {
        case 1:
        case 6:
            readPositions(f);
            break;
        case 5:
            readPositions(1);
            break;
        case 2:
        case 3:
        case 4: {
            // Positions come before all the angles, not interleaved with them. Types 2 and 4 have
            // one position, the 12 extra bytes in NeededBytes; reading another number here would
            // shift every angle.
            readPositions(th.type == 3 ? f : 1);
            std::vector<float> angles(static_cast<size_t>(f) * 3);
            for (float& a : angles) a = ReadFloat(d);
            clip.rotations = std::make_unique<PackedRotation[]>(static_cast<size_t>(f));
            TransformObject scratch;
            PackEulerFrames(angles.data(), clip.rotations.get(), f, th.axes, scratch);
            break;
        }
        default:
            break;
    }
    return d.Ok();
}

void ReadAnimation(AnimClipSet& set, BoundedReader& in, const char* name) {
    set.name = name;
    AnimHeader h;
    h.trackCount = static_cast<int16_t>(in.U16());
    h.frameCount = static_cast<int16_t>(in.U16());
    h.kept0 = static_cast<int16_t>(in.U16());
    h.kept1 = ReadFloat(in);
    h.kept2 = static_cast<int16_t>(in.U16());
    h.lastFrame = static_cast<int16_t>(in.U16());
    if (!in.Ok()) g_AppContext.ReportError("Error reading AnimHeader %s!", name);
    // Every track takes at least its header, so a count the file cannot hold
    // is refused before anything is allocated for it.
    if (h.trackCount < 0 || h.frameCount < 0 ||
        static_cast<uint64_t>(h.trackCount) * kAnimTrackHeaderSize > in.Remaining()) {
        g_AppContext.ReportError("Error loading animation %s!", name);
    }
    set.trackCount = h.trackCount;
    set.frameCount = h.frameCount;
    set.kept0 = h.kept0;
    set.kept1 = h.kept1;
    set.kept2 = h.kept2;
    set.lastFrame = h.lastFrame;
    set.tracks = std::make_unique<AnimClip[]>(static_cast<size_t>(h.trackCount));
    for (int i = 0; i < h.trackCount; ++i) {
        if (!ReadAnimTrack(set.tracks[i], in, h, name))
            g_AppContext.ReportError("Error loading animation %s!", name);
        const AnimClip& clip = set.tracks[i];
        // A step a track, and one for every 64 of its frames.
        const uint64_t frames =
            uint64_t(std::max<int>(clip.positionCount, 0)) + uint64_t(std::max<int>(clip.frameCount, 0));
        // Null when no budget is in force, and then nothing is counted. A type 3 track of 100
        // frames has 100 positions and 100 rotations and costs 1 + 200 / 64 = 4 steps. A load that
        // was stopped is not reported as an error.
        ScopedLoadBudget* budget = CurrentLoadBudget();
        if (budget && budget->Spent(1 + frames / 64) && budget->End() != LoadEnd::kStopped)
            g_AppContext.ReportError("Error loading animation %s: %s!", name, budget->Reason().c_str());
    }
}

AnimClipSet* LoadAnimationBytes(std::span<const uint8_t> bytes, const char* name, AnimLibrary* library,
                                AnimReader reader) {
    AppContext& app = g_AppContext;
    BoundedReader in(bytes);
    DbFileHeader header;
    if (!ReadDbFileHeader(in, header)) {
        app.ReportMessage("Error reading Animation file header!");
        return nullptr;
    }
    if (header.type != kAnimationFileType) {
        app.ReportMessage("Error: %s expected - %s encountered!", "AnimationFileType",
                          DbFileTypeName(header.type));
        return nullptr;
    }
    const DbVersion expected{1, 1, 0, 0};
    if (!CheckAnimationVersion(PrintableName(header.name).c_str(), expected, header.version)) return nullptr;
    return reader(in, library, name);
}

// GetAnimation identifies the file by this same path, so the path it checks and the one that is
// loaded cannot differ.
std::string AnimationFilePath(const char* name) {
    PathString path;
    path.JoinPath(g_AppContext.animFolder.c_str(), name, "wba");
    return ResolveBackslashPath(path.c_str());
}

AnimClipSet* LoadAnimationFile(const char* name, AnimLibrary* library, AnimReader reader) {
    AppContext& app = g_AppContext;
    const std::string file = AnimationFilePath(name);
    // Set only inside the callback, which returns nothing to the door. When the file was read but
    // its contents were refused, null is returned without the message about opening.
    AnimClipSet* clips = nullptr;
    if (door::Load(file, kMaxAnimFileBytes, [&](const door::LoadedFile& bytes) {
            // What is wrong inside the file is reported with its path.
            ReportLocation where(file);
            clips = LoadAnimationBytes(door::AsBytes(bytes.Bytes()), name, library, reader);
        }) != ReadStatus::kOk) {
        app.ReportMessage("Animation file %s could not be opened!", file.c_str());
        return nullptr;
    }
    return clips;
}
