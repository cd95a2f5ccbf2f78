/*
 * Covers the clock and the random generator, both of which can be swapped for a controlled one
 * through a scoped object. While that object lives, the process-wide calls go to the installed
 * clock or generator; when it ends, the former one is back.
 */
#include <gtest/gtest.h>

#include "platform/os/random.h"
#include "platform/os/tick.h"

namespace {

TEST(Tick, SystemClockStartsAboveZeroAndNeverRunsBackwards) {
    uint32_t first = os::TickCount();
    EXPECT_GE(first, 1u);
    os::Sleep(5);
    uint32_t second = os::TickCount();
    // One millisecond of slack is left for rounding to whole ticks.
    EXPECT_GE(second, first + 4);
    int64_t c1 = os::PerformanceCounter();
    int64_t c2 = os::PerformanceCounter();
    EXPECT_LE(c1, c2);
    EXPECT_GT(os::PerformanceFrequency(), 1000);
}

TEST(Tick, ManualClockReplacesTheSystemClockOnlyWhileInstalled) {
    uint32_t before = os::TickCount();
    {
        os::ManualClock clock(500);
        os::ScopedClock use(clock);
        EXPECT_EQ(os::TickCount(), 500u);
        os::Sleep(7);
        EXPECT_EQ(os::TickCount(), 507u);
        EXPECT_EQ(clock.TotalSlept(), 7u);
        clock.AdvanceMicroseconds(2500);
        // 507 ms plus 2500 microseconds is 509.5 ms. The tick count drops the half, while the
        // performance counter keeps it as 509500 microseconds.
        EXPECT_EQ(os::TickCount(), 509u);
        EXPECT_EQ(os::PerformanceCounter(), 509500);
    }
    EXPECT_GE(os::TickCount(), before);
    EXPECT_LT(os::TickCount(), before + 60000);
}

TEST(Random, FollowsTheKnownSequenceFromSeedOne) {
    os::Random r;
    // The sequence of the Microsoft C runtime's rand. From seed 1 the first step is 1 * 214013 +
    // 2531011 = 2745024, and shifted right by 16 bits that is 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(r.Next(), e);
}

TEST(Random, SeedRestartsTheSequenceAndValuesStayInRange) {
    os::Random r;
    r.Seed(1);
    EXPECT_EQ(r.Next(), 41);
    r.Seed(0);
    // From seed 0 the same step leaves 2531011, which shifted right by 16 bits is 38.
    EXPECT_EQ(r.Next(), 38);
    int lo = os::Random::kMax, hi = 0;
    // About three draws for each possible value. The sequence is fixed, so reaching both ends does
    // not depend on luck.
    for (int i = 0; i < 100000; ++i) {
        int v = r.Next();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
}

TEST(Random, InstalledGeneratorServesTheProcessWideCalls) {
    os::Random mine(1);
    {
        os::ScopedRandom use(mine);
        EXPECT_EQ(os::Rand(), 41);
        os::SRand(1);
        EXPECT_EQ(os::Rand(), 41);
        EXPECT_EQ(os::Rand(), 18467);
    }
    // The generator was used in place and not copied: after the reseeding, two numbers were drawn
    // through Rand, so the third comes next.
    EXPECT_EQ(mine.Next(), 6334);
}

}  // namespace
