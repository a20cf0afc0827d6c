#pragma once
// A bound on the CPU time a decode may spend on the thread that runs it.
//
// A count made from a file's header (its pixels, its size) cannot bound what
// the decoder then does: a few hundred bytes can send a decoder down its
// slowest path on every symbol, or have it rebuild its tables for every byte
// it yields. So the decoders ask DecodeOutOfTime() as they work (per row of
// blocks, per deflate block, per bitmap row), and a decode whose time is
// spent fails as a damaged file does. The time is the thread's own CPU time:
// a picture that decodes in time on an idle machine is not refused because
// other programs keep the machine busy.
#include <time.h>

#include <atomic>
#include <cstdint>

#include "base/StopState.h"

inline uint64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
}

namespace decode_deadline {
// 0: no deadline on this thread.
inline thread_local uint64_t t_deadlineNs = 0;
// Once a check has found the time spent, every later check in the scope says so.
inline thread_local bool t_expired = false;
// Set by another thread when the decode's result is no longer wanted.
inline thread_local const std::atomic<bool>* t_cancel = nullptr;
}  // namespace decode_deadline

// True once the calling thread's decode deadline has passed, or its decode has
// been called off, or the program is stopping; false where none holds. Costs a
// clock read when a deadline is set, so callers check per row or per block,
// not per pixel.
inline bool DecodeOutOfTime() {
    using namespace decode_deadline;
    if (StopRequested()) return true;
    if (t_cancel && t_cancel->load(std::memory_order_relaxed)) return true;
    if (t_deadlineNs == 0) return false;
    if (!t_expired && ThreadCpuNs() > t_deadlineNs) t_expired = true;
    return t_expired;
}

// Sets the calling thread's decode deadline for its lifetime, budgetNs of CPU
// time from now. A scope inside another keeps the earlier deadline of the two,
// and gives back the outer one, with its state, when it ends.
class ScopedDecodeDeadline {
public:
    explicit ScopedDecodeDeadline(uint64_t budgetNs)
        : m_startNs(ThreadCpuNs()),
          m_outerDeadlineNs(decode_deadline::t_deadlineNs),
          m_outerExpired(decode_deadline::t_expired) {
        // Saturated, so that a budget too large to count is no deadline at all.
        const uint64_t deadline =
            budgetNs > UINT64_MAX - m_startNs ? UINT64_MAX : m_startNs + (budgetNs ? budgetNs : 1);
        if (m_outerDeadlineNs == 0 || deadline < m_outerDeadlineNs) {
            decode_deadline::t_deadlineNs = deadline;
            decode_deadline::t_expired = false;
            m_ownDeadline = true;
        }
    }
    ~ScopedDecodeDeadline() {
        // An expiry of this scope's own, earlier deadline is not the outer scope's.
        if (m_ownDeadline) decode_deadline::t_expired = m_outerExpired;
        decode_deadline::t_deadlineNs = m_outerDeadlineNs;
    }
    ScopedDecodeDeadline(const ScopedDecodeDeadline&) = delete;
    ScopedDecodeDeadline& operator=(const ScopedDecodeDeadline&) = delete;

    // Whether a check within the scope found the time spent.
    bool Expired() const { return decode_deadline::t_expired; }
    // CPU time spent on this thread since the scope began.
    uint64_t SpentNs() const { return ThreadCpuNs() - m_startNs; }

private:
    uint64_t m_startNs;
    uint64_t m_outerDeadlineNs;
    bool m_outerExpired;
    bool m_ownDeadline = false;
};

// Has the calling thread's decodes stop at their next check once flag is set,
// for its lifetime: a worker's decode that nobody waits for any more gives
// its thread back at once instead of running to its deadline.
class ScopedDecodeCancel {
public:
    explicit ScopedDecodeCancel(const std::atomic<bool>& flag) : m_outer(decode_deadline::t_cancel) {
        decode_deadline::t_cancel = &flag;
    }
    ~ScopedDecodeCancel() { decode_deadline::t_cancel = m_outer; }
    ScopedDecodeCancel(const ScopedDecodeCancel&) = delete;
    ScopedDecodeCancel& operator=(const ScopedDecodeCancel&) = delete;

private:
    const std::atomic<bool>* m_outer;
};
