// The allocator counts for the load budget: every byte allocated or freed on
// a thread while a load's budget is open there is counted against it, so no
// loader has to remember to charge what it builds. Counted by the
// allocator's own size of each block, on both sides, so that a block freed
// counts what it counted when it was allocated. A block that would take a
// load that refuses by allocation past its bound is not handed out: operator
// new throws LoadRefused, the nothrow forms give null.
//
// A sanitizer build intercepts malloc and free underneath, and still checks
// every block; it lets a program give its own operator new.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "base/LoadBudget.h"

namespace load_budget {
const bool g_memoryCounted = true;
}

namespace {

// A load's tables grow and let their old blocks go many times over: taken
// from the heap and kept there, the blocks are used again, where each block
// mapped afresh would fault in every page and each unmapping would stop
// every thread of the program to flush. Set once, before the first load.
const bool kHeapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    // The heap grows by whole huge pages.
    mallopt(M_TOP_PAD, 2 << 20);
    return true;
}();

// Memory first touched costs a fault a page, and a load of millions of names
// touches hundreds of megabytes: the heap's new room and every large block are
// asked for in huge pages, where the system gives them on request. The heap's
// end up to which that was asked is the allocator's own mark.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

void AdviseHuge(std::uintptr_t begin, std::uintptr_t end) {
    begin = (begin + kHugePage - 1) & ~(kHugePage - 1);
    end &= ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void AdviseHugePages(void* block, std::size_t size) {
    static std::atomic<std::uintptr_t> heapAdvised{0};
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    if (size >= kHugePage) AdviseHuge(at, at + size);
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::uintptr_t advised = heapAdvised.load(std::memory_order_relaxed);
    // A heap given back below the mark grows again into room not yet asked for.
    if (advised == 0 || top < advised) {
        heapAdvised.store(top & ~(kHugePage - 1), std::memory_order_relaxed);
        return;
    }
    if (top - advised < kHugePage) return;
    if (heapAdvised.compare_exchange_strong(advised, top & ~(kHugePage - 1), std::memory_order_relaxed))
        AdviseHuge(advised, top);
}

// Counts a new block of at least size bytes, or lets it go and gives null when
// its load refuses it (refused then true). Only a block a load counts is
// measured.
void* Admitted(void* block, std::size_t size, bool& refused) {
    if (!block) return nullptr;
    AdviseHugePages(block, size);
    if (ScopedLoadBudget* scope = load_budget::t_innermost) {
        const std::size_t bytes = malloc_usable_size(block);
        if (!scope->Admit(bytes)) {
            std::free(block);
            refused = true;
            return nullptr;
        }
        scope->Allocated(static_cast<int64_t>(bytes));
    }
    return block;
}

void* Allocate(std::size_t size, bool& refused) {
    return Admitted(std::malloc(size ? size : 1), size, refused);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment, bool& refused) {
    void* block = nullptr;
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (posix_memalign(&block, align, size ? size : 1) != 0) return nullptr;
    return Admitted(block, size, refused);
}

void* Allocate(std::size_t size) {
    bool refused = false;
    return Allocate(size, refused);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    bool refused = false;
    return AllocateAligned(size, alignment, refused);
}

void Free(void* block) {
    if (!block) return;
    if (ScopedLoadBudget* scope = load_budget::t_innermost)
        scope->Allocated(-static_cast<int64_t>(malloc_usable_size(block)));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    bool refused = false;
    if (void* block = Allocate(size, refused)) return block;
    if (refused) throw LoadRefused();
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    bool refused = false;
    if (void* block = AllocateAligned(size, alignment, refused)) return block;
    if (refused) throw LoadRefused();
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept {
    Free(block);
}
void operator delete[](void* block) noexcept {
    Free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    Free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    Free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    Free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    Free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Free(block);
}
