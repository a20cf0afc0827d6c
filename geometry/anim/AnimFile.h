#pragma once
// Animation files (".wba"): one track per model component, each a run of
// positions and packed rotations, and the pose of one frame of a track.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "geometry/Vec3.h"
#include "geometry/models/ModelRecords.h"

class AnimLibrary;
class BoundedReader;
class TransformObject;

// The common base of loaded animations and assemblies.
class AnimObject {
public:
    virtual ~AnimObject() = default;
};

// A float of magnitude in [2^-15, 2) in 16 bits: sign, four exponent bits
// (the high ones implied as 0111), eleven mantissa bits. A stored 0 reads back
// as 2^-15, never as 0.
uint16_t PackFloat16(float value);
float UnpackFloat16(uint16_t packed);

struct PackedRotation {
    uint16_t m[9];  // row by row
};

constexpr int kAnimHeaderSize = 14;
constexpr int kAnimTrackHeaderSize = 18;

struct AnimHeader {
    int16_t trackCount = 0;
    int16_t frameCount = 0;
    int16_t kept0 = 0;
    float kept1 = 0.0f;
    int16_t kept2 = 0;
    int16_t lastFrame = 0;
};

struct AnimTrackHeader {
    int16_t kept0 = 0;
    int16_t kept1 = 0;
    int16_t dataBytes = 0;
    char axes[3] = {};
    int32_t type = 0;
};

class AnimClip {
public:
    virtual ~AnimClip() = default;

    // Writes everything the track defines for the frame into a component's
    // local matrix; true when a translation was written.
    bool SetPose(float* matrix, int16_t frame) const;
    // Writes only what changes from frame to frame.
    bool UpdatePose(float* matrix, int16_t frame) const;

    int16_t kept0 = 0;
    int16_t kept1 = 0;
    std::unique_ptr<PackedRotation[]> rotations;  // types 2, 3 and 4
    std::unique_ptr<Vec3[]> positions;
    int32_t type = 0;
    int16_t frameCount = 0;
    int16_t positionCount = 0;

private:
    // Frames outside the track are clamped to it.
    int Clamp(int16_t frame, int count) const;
};

class AnimClipSet : public AnimObject {
public:
    int16_t trackCount = 0;
    std::string name;
    int16_t frameCount = 0;
    int16_t kept0 = 0;
    float kept1 = 0.0f;
    std::unique_ptr<AnimClip[]> tracks;
    int16_t kept2 = 0;
    int16_t lastFrame = 0;
};

// Reads one animation from the bytes after the file header; the fatal
// reporter ends the program on a short or malformed file.
using AnimReader = AnimClipSet* (*)(BoundedReader& in, AnimLibrary* library, const char* name);

// The file of an animation name: "<animFolder><name>.wba", case resolved.
std::string AnimationFilePath(const char* name);
// Opens and checks "<animFolder><name>.wba" and hands the rest to the reader.
// Null with a message when the file is missing or its header is wrong.
AnimClipSet* LoadAnimationFile(const char* name, AnimLibrary* library, AnimReader reader);
// The same on the bytes of a file already read.
AnimClipSet* LoadAnimationBytes(std::span<const uint8_t> bytes, const char* name, AnimLibrary* library,
                                AnimReader reader);

bool CheckAnimationVersion(const char* headerName, const DbVersion& expected, const DbVersion& found);

void ReadAnimation(AnimClipSet& set, BoundedReader& in, const char* name);
bool ReadAnimTrack(AnimClip& clip, BoundedReader& in, const AnimHeader& header, const char* name);

// Euler triples in degrees, in the order of the axis letters, to packed
// rotations: a point is rotated about the first axis first.
void PackEulerFrames(const float* angles, PackedRotation* out, int frameCount, const char axes[3],
                     TransformObject& scratch);
void UnpackRotation(const PackedRotation& packed, float* matrix);
