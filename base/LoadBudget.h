#pragma once
// What a file's load may cost: work and memory in proportion to its bytes.
//
// A bound on each field, count and size of a file, one at a time, does not
// bound what a loader does with them together: a few kilobytes can still
// multiply their work, deepen a recursion or ask for a table of gigabytes.
// So every load runs under a budget made from its file's size.
//
// The budget counts, it does not time: each look at it from a parse loop (per
// record, token, segment) is a step, and every byte allocated on the thread
// while it is open is counted where it is allocated (LoadBudgetAlloc.cpp).
// A file is then loaded or refused the same way on every machine and at any
// load. The thread's CPU time is only a backstop, far above what any valid
// file costs, for a loop that forgot to count.
//
// A load past its budget is refused as a damaged file, named with Reason();
// a stop ends every load too, and then the load is only called off.
//
// Scopes nest (a pack's entry read while a team loads): steps and memory
// count against every scope open on the thread, so an inner file cannot
// spend its outer's budget twice over.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/DecodeDeadline.h"
#include "base/StopState.h"

// A load may take kLoadBaseSteps plus kLoadStepsPerByte for each byte of its
// file. The loaders count a record, token or curve segment a step; a valid
// file takes less than one step per byte.
inline constexpr uint64_t kLoadBaseSteps = uint64_t(1) << 20;
inline constexpr uint64_t kLoadStepsPerByte = 8;
// And hold kLoadBaseMemory plus kLoadMemoryPerByte for each byte at once:
// tables of names, records and pointers made from a file are a few times its
// size, never a thousand times. Counted as the most bytes live at any moment
// of the load among those it allocated.
inline constexpr uint64_t kLoadBaseMemory = uint64_t(32) << 20;
inline constexpr uint64_t kLoadMemoryPerByte = 12;

// The backstop: ten times the CPU time the costliest valid file takes.
// kLoadTimeFactor is what a sanitizer build gives a decode that runs in an
// optimised build of its own (the music decode, the screen's pictures); a
// load, whose code a sanitizer build also leaves unoptimised, gets
// kLoadBudgetFactor.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr uint64_t kLoadTimeFactor = 5;
inline constexpr uint64_t kLoadBudgetFactor = 20;
#else
inline constexpr uint64_t kLoadTimeFactor = 1;
inline constexpr uint64_t kLoadBudgetFactor = 1;
#endif
inline constexpr uint64_t kLoadBaseCpuNs = 2'500'000'000 * kLoadBudgetFactor;
inline constexpr uint64_t kLoadCpuNsPerByte = 500 * kLoadBudgetFactor;
// The backstop's clock is a system call: read once every so many steps.
inline constexpr uint64_t kStepsPerClockRead = 4096;

enum class LoadEnd {
    kWithin,
    kOverWork,    // it counted more steps than its bytes are worth
    kOverMemory,  // it asked for more memory than its bytes are worth
    kOverTime,    // the backstop: its CPU time is spent
    kStopped,     // the program is stopping: called off, not damaged
};

class ScopedLoadBudget;
namespace load_budget {
// Defined beside the allocator that counts a load's memory
// (LoadBudgetAlloc.cpp). Every load reads it, so that every program that
// loads links that allocator, ahead of a runtime that brings its own
// operator new (a sanitizer's), which would otherwise be taken instead.
extern const bool g_memoryCounted;
inline thread_local ScopedLoadBudget* t_innermost = nullptr;
// Set from YRRA_LOAD_BUDGET_LOG: each scope says what it counted as it ends.
inline const bool kLogEachLoad = std::getenv("YRRA_LOAD_BUDGET_LOG") != nullptr;
}  // namespace load_budget

class ScopedLoadBudget {
public:
    explicit ScopedLoadBudget(uint64_t fileBytes)
        : m_fileBytes(fileBytes), m_startNs(ThreadCpuNs()), m_outer(load_budget::t_innermost) {
        m_stepAllowance = Saturated(kLoadBaseSteps, fileBytes, kLoadStepsPerByte);
        m_memory = Saturated(kLoadBaseMemory, fileBytes, kLoadMemoryPerByte);
        m_cpuNs = Saturated(kLoadBaseCpuNs, fileBytes, kLoadCpuNsPerByte);
        m_memoryCounted = load_budget::g_memoryCounted;
        load_budget::t_innermost = this;
    }
    ~ScopedLoadBudget() {
        load_budget::t_innermost = m_outer;
        if (load_budget::kLogEachLoad) {
            std::fprintf(stderr, "load budget: %llu bytes, %llu of %llu steps, %llu of %llu bytes held\n",
                         static_cast<unsigned long long>(m_fileBytes),
                         static_cast<unsigned long long>(m_steps),
                         static_cast<unsigned long long>(m_stepAllowance),
                         static_cast<unsigned long long>(m_peak), static_cast<unsigned long long>(m_memory));
        }
    }
    ScopedLoadBudget(const ScopedLoadBudget&) = delete;
    ScopedLoadBudget& operator=(const ScopedLoadBudget&) = delete;

    // Counts bytes the load holds that the allocator does not see (a C
    // library's buffers), against this scope and every scope around it, and
    // a step. False once the load must end.
    bool Charge(uint64_t bytes) {
        Allocated(bytes > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(bytes));
        return !Spent();
    }

    // Whether `bytes` more would stay within every scope, asked before a
    // large block is made; if not, the load ends over its memory.
    bool Afford(uint64_t bytes) {
        for (ScopedLoadBudget* scope = this; scope; scope = scope->m_outer) {
            const uint64_t live = scope->m_live > 0 ? uint64_t(scope->m_live) : 0;
            if (bytes > scope->m_memory || live > scope->m_memory - bytes) {
                if (scope->m_end == LoadEnd::kWithin) scope->m_end = LoadEnd::kOverMemory;
                return false;
            }
        }
        return !Spent();
    }

    // Counts `steps` steps of work; true once this load or one around it must
    // end. Cheap: the clock is read once in kStepsPerClockRead steps.
    bool Spent(uint64_t steps = 1) {
        bool spent = false;
        for (ScopedLoadBudget* scope = this; scope; scope = scope->m_outer) spent |= scope->CheckOwn(steps);
        return spent;
    }

    // Why the load ended, once Spent() said so: this scope's own reason, else
    // the reason of the first scope around it that ended.
    LoadEnd End() const {
        for (const ScopedLoadBudget* scope = this; scope; scope = scope->m_outer)
            if (scope->m_end != LoadEnd::kWithin) return scope->m_end;
        return StopRequested() ? LoadEnd::kStopped : LoadEnd::kWithin;
    }

    // The reason, in words that follow the file's name: "its load ...".
    std::string Reason() const {
        char text[160];
        switch (End()) {
            case LoadEnd::kOverWork:
                std::snprintf(text, sizeof text,
                              "its load took more than %llu steps of work for its %llu bytes",
                              static_cast<unsigned long long>(m_stepAllowance),
                              static_cast<unsigned long long>(m_fileBytes));
                return text;
            case LoadEnd::kOverTime:
                std::snprintf(text, sizeof text,
                              "its load took more than %.2f s of CPU time for its %llu bytes",
                              double(m_cpuNs) / 1e9, static_cast<unsigned long long>(m_fileBytes));
                return text;
            case LoadEnd::kOverMemory:
                std::snprintf(text, sizeof text, "its load asked for more than %llu MB for its %llu bytes",
                              static_cast<unsigned long long>(m_memory >> 20),
                              static_cast<unsigned long long>(m_fileBytes));
                return text;
            case LoadEnd::kStopped:
                return "its load was called off";
            case LoadEnd::kWithin:
                break;
        }
        return "its load is within its budget";
    }

    uint64_t FileBytes() const { return m_fileBytes; }
    // The most bytes the load held at once, of those it allocated or charged.
    uint64_t Charged() const { return m_peak; }
    uint64_t Steps() const { return m_steps; }
    uint64_t StepAllowance() const { return m_stepAllowance; }
    uint64_t MemoryAllowance() const { return m_memory; }
    // Whether the allocator counts what the load allocates.
    bool MemoryCounted() const { return m_memoryCounted; }

    // For the allocator: bytes allocated (positive) or freed (negative) on the
    // thread while this scope is its innermost. Allocates nothing.
    void Allocated(int64_t bytes) {
        for (ScopedLoadBudget* scope = this; scope; scope = scope->m_outer) {
            // Never below nothing: freeing what was made before the load
            // earns it no room.
            scope->m_live = bytes < -scope->m_live ? 0 : scope->m_live + bytes;
            if (scope->m_live > 0 && uint64_t(scope->m_live) > scope->m_peak) {
                scope->m_peak = uint64_t(scope->m_live);
                if (scope->m_peak > scope->m_memory && scope->m_end == LoadEnd::kWithin)
                    scope->m_end = LoadEnd::kOverMemory;
            }
        }
    }

private:
    static uint64_t Saturated(uint64_t base, uint64_t count, uint64_t each) {
        if (count != 0 && each > (UINT64_MAX - base) / count) return UINT64_MAX;
        return base + count * each;
    }
    bool CheckOwn(uint64_t steps) {
        m_steps = m_steps > UINT64_MAX - steps ? UINT64_MAX : m_steps + steps;
        if (m_end == LoadEnd::kWithin) {
            if (StopRequested()) {
                m_end = LoadEnd::kStopped;
            } else if (m_steps > m_stepAllowance) {
                m_end = LoadEnd::kOverWork;
            } else if (m_steps >= m_nextClockRead) {
                m_nextClockRead = m_steps + kStepsPerClockRead;
                if (ThreadCpuNs() - m_startNs > m_cpuNs) m_end = LoadEnd::kOverTime;
            }
        }
        return m_end != LoadEnd::kWithin;
    }

    uint64_t m_fileBytes;
    uint64_t m_startNs;
    uint64_t m_stepAllowance = 0;
    uint64_t m_steps = 0;
    uint64_t m_nextClockRead = kStepsPerClockRead;
    uint64_t m_memory = 0;
    int64_t m_live = 0;
    uint64_t m_peak = 0;
    uint64_t m_cpuNs = 0;
    LoadEnd m_end = LoadEnd::kWithin;
    ScopedLoadBudget* m_outer;
    bool m_memoryCounted = false;
};

// For code deep in a load that does not hold its scope: counts `steps` steps.
// Outside any load, only a stop ends the work.
inline bool LoadBudgetSpent(uint64_t steps = 1) {
    ScopedLoadBudget* scope = load_budget::t_innermost;
    return scope ? scope->Spent(steps) : StopRequested();
}
inline bool ChargeLoad(uint64_t bytes) {
    ScopedLoadBudget* scope = load_budget::t_innermost;
    return scope ? scope->Charge(bytes) : !StopRequested();
}
inline ScopedLoadBudget* CurrentLoadBudget() {
    return load_budget::t_innermost;
}
