#pragma once
// The one way into the picture decoder. Every loader hands a picture's file
// (or, where it holds no file, its bytes) and its limits here; the read, the
// checks, the size query, the decode and the conversions after it all run
// under the calling thread's deadline, set before the first byte is read, and
// a stop reaches each of them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/core/ImageChecks.h"

struct PictureLimits {
    unsigned kinds = 0;  // PictureKind bits
    int maxSide = 0;
    // The CPU time of the whole path on the calling thread. A deadline the
    // caller has set already is kept where it is earlier.
    uint64_t budgetNs = kPictureDecodeBudgetNs;
    int channels = 4;       // 3: RGB, 4: RGBA, a byte each
    bool bottomUp = false;  // the first row given back is the picture's bottom row
};

enum class PictureOutcome {
    kDecoded,
    kRefused,    // the file could not be read, or the checks refused its bytes before the decoder saw them
    kDamaged,    // the decoder failed on them
    kOutOfTime,  // the deadline passed, or the decode was called off
};

struct PicturePixelsFree {
    void operator()(uint8_t* pixels) const;
};

struct DecodedPicture {
    PictureOutcome outcome = PictureOutcome::kDamaged;
    std::string reason;  // why it was not decoded; empty when it was
    int width = 0;
    int height = 0;
    std::unique_ptr<uint8_t, PicturePixelsFree>
        pixels;  // width x height x channels, rows top-down unless bottomUp
};

// Checks the bytes against the limits (DecoderInputFault), then decodes them.
DecodedPicture DecodePicture(std::span<const uint8_t> bytes, const PictureLimits& limits);

struct PictureSize {
    PictureOutcome outcome = PictureOutcome::kDamaged;  // kDecoded: the size was read
    std::string reason;
    int64_t width = 0;
    int64_t height = 0;
};

// The size the decoder would give the picture, read by the same checks and
// header reader as DecodePicture, under the same deadline; no pixels are
// decoded. A file the checks refuse is refused here.
PictureSize ReadPictureSize(std::span<const uint8_t> bytes, const PictureLimits& limits);

struct PictureFileBytes {
    PictureOutcome outcome = PictureOutcome::kRefused;  // kDecoded: bytes hold the whole file
    std::string reason;  // follows the file's name: "is missing", "is larger than 4 MiB ..."
    std::vector<uint8_t> bytes;
};

// Reads a picture's file as the first step of its decode, under the calling
// thread's deadline. A file of more than maxBytes is refused by its size
// before a byte is read. The rest comes in pieces, and a deadline or a stop
// between two of them ends the read as kOutOfTime, never as a damaged file:
// 60 MB of fresh memory take most of a second to fill on a loaded machine.
PictureFileBytes ReadPictureFile(const std::string& path, uint64_t maxBytes);

// The file read (ReadPictureFile), then checked and decoded (DecodePicture),
// all of it within limits.budgetNs of the calling thread's CPU time.
DecodedPicture DecodePictureFile(const std::string& path, uint64_t maxBytes, const PictureLimits& limits);
