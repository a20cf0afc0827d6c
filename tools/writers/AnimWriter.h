#pragma once
// Writers of animation files (".wba") and assembly files, independent of the
// program's readers, for tests and the sample installation.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace writers {

struct WbaTrack {
    int32_t type = 1;
    std::string axes = "xyz";
    // Positions and Euler triples as the type lays them out; the writer puts
    // positions first, then the triples.
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> angles;  // degrees
    std::optional<int16_t> dataBytes;          // the real count unless set
};

struct WbaAnimation {
    int32_t fileType = 4;
    int16_t major = 1, minor = 1, patch = 0;
    int32_t versionWord = 0;
    std::string name;
    int16_t frameCount = 0;
    int16_t lastFrame = 0;
    std::vector<WbaTrack> tracks;
    std::optional<int16_t> trackCount;  // the number of tracks unless set
};

std::vector<uint8_t> WbaFileBytes(const WbaAnimation& a);

struct AssmSegment {
    std::string animation;
    std::string description;
    int start = 0, end = 0;
    float slowFps = 0.0f, fps = 30.0f, fastFps = 0.0f;
    int loops = -1;
};
struct AssmTrigger {
    int segment = 0, frame = 0;
    std::string keyword;
    std::string syncTarget;  // empty: no hand-over columns
    int syncSegment = 0, syncFrame = 0;
};
struct AssmAssembly {
    std::string name;
    std::vector<AssmSegment> segments;
    std::vector<AssmTrigger> triggers;
};

// A tab-separated assembly file: a title line, then per assembly its header
// line (column 1 the name), segment lines and trigger lines.
std::string AssemblyFileText(const std::vector<AssmAssembly>& assemblies);

}  // namespace writers
