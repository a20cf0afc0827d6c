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
// A scope that refuses by allocation (the door's, RefuseByAllocation) has the
// allocation that would pass its bound refused there, by LoadRefused, which
// its owner catches: no loop has to ask. A file is then loaded or refused
// the same way on every machine and at any load. The thread's CPU time is
// only a backstop, far above what any valid file costs, watched from outside
// the loop (LoadWatch.h) for a loop that counts nothing.
//
// A load past its budget is refused as a damaged file, named with Reason();
// a stop ends every load too, and then the load is only called off.
//
// Scopes nest (a pack's entry read while a team loads): steps and memory
// count against every scope open on the thread, so an inner file cannot
// spend its outer's budget twice over.
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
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
// of the load among those it allocated. The process beside the load holds the
// file's bytes and what it had before: half the 64 MB a batch may hold past
// its plain run is left for them.
inline constexpr uint64_t kLoadBaseMemory = uint64_t(32) << 20;
inline constexpr uint64_t kLoadMemoryPerByte = 16;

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
// How often the backstop reads the clocks of the open loads' threads.
inline constexpr int kLoadWatchMs = 50;

enum class LoadEnd {
    kWithin,
    kOverWork,    // it counted more steps than its bytes are worth
    kOverMemory,  // it asked for more memory than its bytes are worth
    kOverTime,    // the backstop: its CPU time is spent
    kStopped,     // the program is stopping: called off, not damaged
};

// What the allocator throws for the allocation that would take a load that
// refuses by allocation past its memory bound. A bad_alloc, so that code which
// cannot tell it from running out of memory still unwinds.
struct LoadRefused : std::bad_alloc {
    const char* what() const noexcept override { return "a load passed its memory bound"; }
};

class ScopedLoadBudget;
namespace load_budget {
// Defined beside the allocator that counts a load's memory
// (LoadBudgetAlloc.cpp). Every load reads it, so that every program that
// loads links that allocator, ahead of a runtime that brings its own
// operator new (a sanitizer's), which would otherwise be taken instead.
extern const bool g_memoryCounted;
inline thread_local ScopedLoadBudget* t_innermost = nullptr;
// The backstop (LoadWatch.cpp): a thread of its own reads the CPU clock of
// every open scope's thread, and ends the program when one has spent its
// time, whether or not its loop counts. Allocate nothing.
void Watch(ScopedLoadBudget& scope);
void Unwatch(ScopedLoadBudget& scope);
struct WatchList;
// What ends the program when a load's CPU time is spent, called on the
// backstop's thread with the file's name and the reason; it does not return.
using PastTime = std::function<void(const char* file, const char* reason)>;
// Writes them to standard error and ends the process with 4.
[[noreturn]] void EndPastTime(const char* file, const char* reason);
// Starts the backstop's thread with what ends a load past its time; it keeps
// that end for good. A program that has an end of its own starts it before
// its first load; a load opened before any start starts it with EndPastTime.
// False when it had already started.
bool StartWatch(PastTime end);
// For tests: a scope's CPU allowance, in nanoseconds from its start.
void SetCpuAllowanceForTests(ScopedLoadBudget& scope, uint64_t ns);
// Set from YRRA_LOAD_BUDGET_LOG: each scope says what it counted as it ends.
inline const bool kLogEachLoad = std::getenv("YRRA_LOAD_BUDGET_LOG") != nullptr;
}  // namespace load_budget

class ScopedLoadBudget {
public:
    // name: the file, for the backstop's message; a scope without one is
    // named by the nearest around it that has one.
    explicit ScopedLoadBudget(uint64_t fileBytes, std::string_view name = {})
        : m_fileBytes(fileBytes), m_startNs(ThreadCpuNs()), m_outer(load_budget::t_innermost) {
        m_stepAllowance = Saturated(kLoadBaseSteps, fileBytes, kLoadStepsPerByte);
        m_memory = Saturated(kLoadBaseMemory, fileBytes, kLoadMemoryPerByte);
        m_cpuNs = Saturated(kLoadBaseCpuNs, fileBytes, kLoadCpuNsPerByte);
        m_memoryCounted = load_budget::g_memoryCounted;
        const size_t kept = std::min(name.size(), sizeof m_name - 1);
        name.copy(m_name, kept);
        m_name[kept] = '\0';
        load_budget::Watch(*this);
        load_budget::t_innermost = this;
    }
    ~ScopedLoadBudget() {
        load_budget::t_innermost = m_outer;
        load_budget::Unwatch(*this);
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

    // From here on an allocation that would take this scope past its memory
    // bound is refused where it is made (LoadRefused): for an owner that
    // catches it around everything the scope runs (RefuseAtAllocation).
    void RefuseByAllocation() { m_refuses = true; }
    // For the allocator, before it counts a block of `bytes`: false when the
    // block would take a scope that refuses by allocation past its bound.
    // A scope that only counts is marked over its memory, as by Allocated.
    bool Admit(uint64_t bytes) {
        for (ScopedLoadBudget* scope = this; scope; scope = scope->m_outer) {
            const uint64_t live = scope->m_live > 0 ? uint64_t(scope->m_live) : 0;
            if (bytes <= scope->m_memory && live <= scope->m_memory - bytes) continue;
            if (scope->m_end == LoadEnd::kWithin) scope->m_end = LoadEnd::kOverMemory;
            if (scope->m_refuses) return false;
        }
        return true;
    }
    // This scope's own end, not one around it.
    LoadEnd OwnEnd() const { return m_end; }

    // Counts `steps` steps of work; true once this load or one around it must
    // end.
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
    // The file it is named for: its own name, or the nearest scope's around it.
    const char* Name() const {
        for (const ScopedLoadBudget* scope = this; scope; scope = scope->m_outer)
            if (scope->m_name[0]) return scope->m_name;
        return "a file";
    }
    // For the backstop: the CPU time this load may take, from its start.
    uint64_t StartCpuNs() const { return m_startNs; }
    uint64_t CpuAllowanceNs() const { return m_cpuNs; }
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
            }
        }
        return m_end != LoadEnd::kWithin;
    }

    uint64_t m_fileBytes;
    uint64_t m_startNs;
    uint64_t m_stepAllowance = 0;
    uint64_t m_steps = 0;
    uint64_t m_memory = 0;
    int64_t m_live = 0;
    uint64_t m_peak = 0;
    uint64_t m_cpuNs = 0;
    LoadEnd m_end = LoadEnd::kWithin;
    ScopedLoadBudget* m_outer;
    bool m_memoryCounted = false;
    bool m_refuses = false;
    char m_name[240];
    // The backstop's list of open scopes, kept by LoadWatch.cpp.
    friend struct load_budget::WatchList;
    clockid_t m_clock{};
    ScopedLoadBudget* m_watchPrev = nullptr;
    ScopedLoadBudget* m_watchNext = nullptr;
};

// Runs work with budget refusing by allocation: true when it ran to its end,
// false when an allocation past budget's bound ended it (the budget then says
// why). What the work built is let go as it unwinds; a refusal for a scope
// around budget goes on to that scope's owner.
template <typename Work>
bool RefuseAtAllocation(ScopedLoadBudget& budget, Work&& work) {
    budget.RefuseByAllocation();
    try {
        work();
    } catch (const LoadRefused&) {
        if (budget.OwnEnd() != LoadEnd::kOverMemory) throw;
        return false;
    }
    return true;
}

// For code deep in a load that does not hold its scope: counts `steps` steps.
// Outside any load, only a stop ends the work.
inline bool LoadBudgetSpent(uint64_t steps = 1) {
    ScopedLoadBudget* scope = load_budget::t_innermost;
    return scope ? scope->Spent(steps) : StopRequested();
}
// As LoadBudgetSpent, for a read the run needs whole and whose loops are
// bounded anyway (the executable's resource tables): a stop does not cut it
// short, so that the start ends its own way after it; only a spent budget does.
inline bool LoadBudgetSpentBeyondStop(uint64_t steps = 1) {
    ScopedLoadBudget* scope = load_budget::t_innermost;
    return scope && scope->Spent(steps) && scope->End() != LoadEnd::kStopped;
}
inline bool ChargeLoad(uint64_t bytes) {
    ScopedLoadBudget* scope = load_budget::t_innermost;
    return scope ? scope->Charge(bytes) : !StopRequested();
}
inline ScopedLoadBudget* CurrentLoadBudget() {
    return load_budget::t_innermost;
}
