// The diff applier's work grows with its texts, never with their product: a
// million added lines cost a few times their bytes of memory traffic. The
// bytes this thread allocates while counting are the measure: an applier
// that rebuilt its text at each line would allocate the text again and again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "plans/PlanLoader.h"

namespace {
thread_local bool t_counting = false;
thread_local std::size_t t_allocated = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) t_allocated += size;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(UnifiedDiff, AMillionAddedLinesCostTheirBytes) {
    constexpr std::size_t kLines = 1'000'000;
    std::string diff = "@@ -1,0 +2 @@\n";
    for (std::size_t i = 0; i < kLines; ++i) diff += "+x\n";
    std::string expected = "a\n";
    for (std::size_t i = 0; i < kLines; ++i) expected += "x\n";
    expected += "b\n";
    t_allocated = 0;
    t_counting = true;
    const auto patched = ApplyUnifiedDiff("a\r\nb\r\n", diff);
    t_counting = false;
    ASSERT_TRUE(patched) << "a million added lines were refused";
    EXPECT_TRUE(*patched == expected)
        << "the patched text differs (" << patched->size() << " bytes, expected " << expected.size() << ")";
    // Growth by doubling allocates about twice the result; one copy of the
    // text per line would be a million times that.
    EXPECT_LE(t_allocated, 4 * expected.size()) << "bytes allocated for a result of " << expected.size();
}

}  // namespace
