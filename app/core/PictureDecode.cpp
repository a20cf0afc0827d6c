#include "app/core/PictureDecode.h"

#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "base/DecodeDeadline.h"
#include "base/InstallDoor.h"
#include "base/LoadBudget.h"
#include "base/WholeFile.h"

namespace {

bool DecoderHeaderSize(std::span<const uint8_t> bytes, int* width, int* height) {
    int components = 0;
    return bytes.size() <= INT_MAX &&
           stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), width, height, &components);
}

// Why the path stopped: its deadline, or a stop that called it off.
std::string StopReason(uint64_t budgetNs) {
    return decode_deadline::t_expired ? DecodeTimeFault(budgetNs) : "its decode was called off";
}

// The rows swapped end for end, the time asked every 64 rows.
bool FlipRows(uint8_t* pixels, size_t rowBytes, int height) {
    std::vector<uint8_t> row(rowBytes);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        if (top % 64 == 0 && DecodeOutOfTime()) return false;
        uint8_t* a = pixels + size_t(top) * rowBytes;
        uint8_t* b = pixels + size_t(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return true;
}

// The same for a read, which knows nothing of the caller's budget.
std::string ReadStopReason() {
    return decode_deadline::t_expired ? "its read ran out of the decode's CPU time"
                                      : "its decode was called off";
}

// Small enough that a deadline or a stop is heard within a few milliseconds
// of CPU time, large enough that a file of 64 MB is a few dozen reads.
constexpr size_t kPictureReadPiece = size_t(1) << 20;
// What is read past the size the file had when it was opened, to see its end.
constexpr size_t kPictureReadSlack = 4096;

}  // namespace

PictureFileBytes ReadPictureFile(const std::string& path, uint64_t maxBytes) {
    PictureFileBytes out;
    if (DecodeOutOfTime()) {
        out.outcome = PictureOutcome::kOutOfTime;
        out.reason = ReadStopReason();
        return out;
    }
    int fd = -1;
    uint64_t size = 0;
    // Read here a piece at a time under the decode's deadline; the door finds
    // and opens it.
    const ReadStatus opened = door::OpenStream(path, maxBytes, fd, size);
    if (opened != ReadStatus::kOk) {
        out.reason = DescribeReadStatus(opened, maxBytes);
        return out;
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    // The size fstat gave, a piece at a time, so that the memory is touched
    // as it is read; then a small read past it to find the end. A file that
    // grew since is taken in slack-sized pieces up to the cap: a read costs
    // the file's bytes, never a buffer grown a piece past its end.
    out.bytes.reserve(static_cast<size_t>(size));
    LoadBudgetSpent();
    uint8_t slack[kPictureReadSlack];
    for (;;) {
        if (DecodeOutOfTime()) {
            out = {PictureOutcome::kOutOfTime, ReadStopReason(), {}};
            return out;
        }
        const size_t have = out.bytes.size();
        const bool inSize = have < size;
        const size_t want =
            inSize ? static_cast<size_t>(std::min<uint64_t>(kPictureReadPiece, size - have)) : sizeof slack;
        if (inSize) out.bytes.resize(have + want);
        const ssize_t n = ::read(fd, inSize ? out.bytes.data() + have : slack, want);
        if (n < 0 && errno == EINTR) {
            out.bytes.resize(have);
            continue;
        }
        if (n < 0) {
            out = {PictureOutcome::kRefused, DescribeReadStatus(ReadStatus::kUnreadable, maxBytes), {}};
            return out;
        }
        if (inSize) {
            out.bytes.resize(have + size_t(n));
        } else {
            out.bytes.insert(out.bytes.end(), slack, slack + n);
        }
        if (n == 0) break;
        if (out.bytes.size() > maxBytes) {
            out = {PictureOutcome::kRefused, DescribeReadStatus(ReadStatus::kTooLarge, maxBytes), {}};
            return out;
        }
    }
    out.outcome = PictureOutcome::kDecoded;
    return out;
}

DecodedPicture DecodePictureFile(const std::string& path, uint64_t maxBytes, const PictureLimits& limits) {
    const ScopedDecodeDeadline deadline(limits.budgetNs);
    PictureFileBytes file = ReadPictureFile(path, maxBytes);
    if (file.outcome != PictureOutcome::kDecoded) {
        DecodedPicture out;
        out.outcome = file.outcome;
        out.reason = file.outcome == PictureOutcome::kOutOfTime ? StopReason(limits.budgetNs) : file.reason;
        return out;
    }
    return DecodePicture(file.bytes, limits);
}

void PicturePixelsFree::operator()(uint8_t* pixels) const {
    stbi_image_free(pixels);
}

std::string DecoderInputFault(std::span<const uint8_t> bytes, unsigned kinds, int maxSide) {
    return CheckDecoderInput(bytes, kinds, maxSide, DecoderHeaderSize).fault;
}

bool PictureFitsDecoder(std::span<const uint8_t> bytes, unsigned kinds, int maxSide) {
    return DecoderInputFault(bytes, kinds, maxSide).empty();
}

PictureSize ReadPictureSize(std::span<const uint8_t> bytes, const PictureLimits& limits) {
    const ScopedDecodeDeadline deadline(limits.budgetNs);
    const CheckedPicture checked = CheckDecoderInput(bytes, limits.kinds, limits.maxSide, DecoderHeaderSize);
    PictureSize size;
    if (DecodeOutOfTime()) {
        size.outcome = PictureOutcome::kOutOfTime;
        size.reason = StopReason(limits.budgetNs);
    } else if (!checked.fault.empty()) {
        size.outcome = PictureOutcome::kRefused;
        size.reason = checked.fault;
    } else {
        size = {PictureOutcome::kDecoded, {}, checked.width, checked.height};
    }
    return size;
}

DecodedPicture DecodePicture(std::span<const uint8_t> bytes, const PictureLimits& limits) {
    DecodedPicture out;
    const ScopedDecodeDeadline deadline(limits.budgetNs);
    const auto stopped = [&] {
        out = {};
        out.outcome = PictureOutcome::kOutOfTime;
        out.reason = StopReason(limits.budgetNs);
        return std::move(out);
    };
    const CheckedPicture checked = CheckDecoderInput(bytes, limits.kinds, limits.maxSide, DecoderHeaderSize);
    if (DecodeOutOfTime()) return stopped();
    if (!checked.fault.empty()) {
        out.outcome = PictureOutcome::kRefused;
        out.reason = checked.fault;
        return out;
    }
    const int channels = std::clamp(limits.channels, 1, 4);
    int w = 0, h = 0, n = 0;
    // The decoder's shared flip flag is never read: this thread's own setting
    // overrides it, and rows are flipped below where the call asks.
    stbi_set_flip_vertically_on_load_thread(0);
    out.pixels.reset(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, channels));
    if (DecodeOutOfTime()) return stopped();
    if (!out.pixels) {
        out.reason = stbi_failure_reason() ? stbi_failure_reason() : "the decoder failed";
        return out;
    }
    // A header may declare a picture of no pixels, which the decoder hands back.
    if (w <= 0 || h <= 0) {
        out.pixels.reset();
        out.reason = "a picture of no pixels";
        return out;
    }
    if (limits.bottomUp && !FlipRows(out.pixels.get(), size_t(w) * size_t(channels), h)) return stopped();
    out.outcome = PictureOutcome::kDecoded;
    out.width = w;
    out.height = h;
    return out;
}
