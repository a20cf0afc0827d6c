#pragma once
// What a file's load may cost: CPU time and memory in proportion to its bytes.
//
// A bound on each field, count and size of a file, one at a time, does not
// bound what a loader does with them together: a few kilobytes can still
// multiply their work, deepen a recursion or ask for a table of gigabytes.
// So every load runs under a budget made from its file's size, as every
// decode runs under its deadline. The loader charges the memory it builds and
// asks, in its loops (per record, not per byte), whether the budget is spent.
// A load past its budget is refused as a damaged file, named with Reason();
// a stop ends every load too, and then the load is only called off.
//
// Scopes nest (a pack's entry read while a team loads): a check asks every
// scope open on the thread, so an inner file cannot spend its outer's budget
// twice over.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/DecodeDeadline.h"
#include "base/StopState.h"

// A file's load may spend kLoadBaseCpuNs plus kLoadCpuNsPerByte for each of
// its bytes of the CPU time of the thread that loads it: every loader here
// reads its file in a few tens of nanoseconds a byte. A sanitizer build's
// checks make the same work several times slower.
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
inline constexpr uint64_t kLoadBaseCpuNs = 250'000'000 * kLoadBudgetFactor;
inline constexpr uint64_t kLoadCpuNsPerByte = 50 * kLoadBudgetFactor;
// And it may build kLoadBaseMemory plus kLoadMemoryPerByte for each byte:
// tables of names, records and pointers made from a file are a few times its
// size, never a thousand times.
inline constexpr uint64_t kLoadBaseMemory = uint64_t(32) << 20;
inline constexpr uint64_t kLoadMemoryPerByte = 12;

enum class LoadEnd {
    kWithin,
    kOverTime,    // its CPU time is spent
    kOverMemory,  // it asked for more memory than its bytes are worth
    kStopped,     // the program is stopping: called off, not damaged
};

class ScopedLoadBudget;
namespace load_budget {
inline thread_local ScopedLoadBudget* t_innermost = nullptr;
}

class ScopedLoadBudget {
public:
    explicit ScopedLoadBudget(uint64_t fileBytes)
        : m_fileBytes(fileBytes), m_startNs(ThreadCpuNs()), m_outer(load_budget::t_innermost) {
        m_cpuNs = Saturated(kLoadBaseCpuNs, fileBytes, kLoadCpuNsPerByte);
        m_memory = Saturated(kLoadBaseMemory, fileBytes, kLoadMemoryPerByte);
        load_budget::t_innermost = this;
    }
    ~ScopedLoadBudget() { load_budget::t_innermost = m_outer; }
    ScopedLoadBudget(const ScopedLoadBudget&) = delete;
    ScopedLoadBudget& operator=(const ScopedLoadBudget&) = delete;

    // Counts bytes the load builds from its file, against this scope and every
    // scope around it. False once any of them is over.
    bool Charge(uint64_t bytes) {
        for (ScopedLoadBudget* scope = this; scope; scope = scope->m_outer) {
            scope->m_charged = scope->m_charged > UINT64_MAX - bytes ? UINT64_MAX : scope->m_charged + bytes;
            if (scope->m_charged > scope->m_memory && scope->m_end == LoadEnd::kWithin)
                scope->m_end = LoadEnd::kOverMemory;
        }
        return !Spent();
    }

    // True once this load or one around it must end. Costs a clock read.
    bool Spent() {
        bool spent = false;
        for (ScopedLoadBudget* scope = this; scope; scope = scope->m_outer) spent |= scope->CheckOwn();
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
    uint64_t Charged() const { return m_charged; }

private:
    static uint64_t Saturated(uint64_t base, uint64_t count, uint64_t each) {
        if (count != 0 && each > (UINT64_MAX - base) / count) return UINT64_MAX;
        return base + count * each;
    }
    bool CheckOwn() {
        if (m_end == LoadEnd::kWithin) {
            if (StopRequested())
                m_end = LoadEnd::kStopped;
            else if (ThreadCpuNs() - m_startNs > m_cpuNs)
                m_end = LoadEnd::kOverTime;
        }
        return m_end != LoadEnd::kWithin;
    }

    uint64_t m_fileBytes;
    uint64_t m_startNs;
    uint64_t m_cpuNs = 0;
    uint64_t m_memory = 0;
    uint64_t m_charged = 0;
    LoadEnd m_end = LoadEnd::kWithin;
    ScopedLoadBudget* m_outer;
};

// For code deep in a load that does not hold its scope. Outside any load, only
// a stop ends the work.
inline bool LoadBudgetSpent() {
    ScopedLoadBudget* scope = load_budget::t_innermost;
    return scope ? scope->Spent() : StopRequested();
}
inline bool ChargeLoad(uint64_t bytes) {
    ScopedLoadBudget* scope = load_budget::t_innermost;
    return scope ? scope->Charge(bytes) : !StopRequested();
}
inline ScopedLoadBudget* CurrentLoadBudget() {
    return load_budget::t_innermost;
}
