// The heap allocation counter of gfx::counters: this test program links the counting operator new.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/gfx/counters.h"

namespace {

int observed = 0;

TEST(AllocationCounter, CountsTheCountingThreadsAllocationsWhileOn) {
    ASSERT_TRUE(gfx::AllocationsCountable());
    gfx::counters = {};
    auto before = std::make_unique<int>(1);
    EXPECT_EQ(gfx::counters.allocations, 0u) << "counting is off";

    gfx::CountAllocations(true);
    auto one = std::make_unique<int>(2);
    auto many = std::make_unique<int[]>(100);
    auto aligned = std::make_unique<std::max_align_t>();
    EXPECT_EQ(gfx::counters.allocations, 3u);
    // Another thread's allocations are its own.
    uint64_t inThread = 0;
    std::thread other([&] {
        const uint64_t start = gfx::counters.allocations;
        auto p = std::make_unique<int>(3);
        inThread = gfx::counters.allocations - start;
    });
    const uint64_t beforeThread = gfx::counters.allocations;
    other.join();
    EXPECT_EQ(inThread, 0u);
    gfx::counters.allocations = beforeThread;

    // An observer hears of each one, and what it allocates itself is not counted.
    gfx::SetAllocationObserver([] {
        ++observed;
        delete new int(4);
    });
    auto watched = std::make_unique<int>(5);
    gfx::SetAllocationObserver(nullptr);
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(gfx::counters.allocations, beforeThread + 1);

    gfx::CountAllocations(false);
    auto after = std::make_unique<int>(6);
    EXPECT_EQ(gfx::counters.allocations, beforeThread + 1);
}

}  // namespace
