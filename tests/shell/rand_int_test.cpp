/*
 * Checks that RandInt(n) stays within 0 to n and reaches both ends, and that the generator's
 * largest value gives exactly n.
 */
#include <gtest/gtest.h>

#include "platform/os/random.h"
#include "shell/rand_int.h"

namespace {

TEST(RandIntTest, CoversZeroToNInclusive) {
    os::Random random(7);
    os::ScopedRandom use(random);
    for (int n : {0, 1, 9, 100}) {
        // Each starts at the opposite end, so for n above 0 the draws themselves must bring low to
        // 0 and high to n.
        int low = n, high = 0;
        for (int i = 0; i < 20000; ++i) {
            int value = RandInt(n);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        EXPECT_EQ(low, 0) << n;
        EXPECT_EQ(high, n) << n;
    }
}

TEST(RandIntTest, TheLargestRandStaysBelowNPlusOne) {
    // A seed whose first value is 32767.
    os::Random random;
    uint32_t state = 0;
    for (;; ++state) {
        random.Seed(state);
        if (random.Next() == os::Random::kMax) break;
    }
    os::ScopedRandom use(random);
    for (int n : {1, 9, 1000, 100000}) {
        random.Seed(state);
        EXPECT_EQ(RandInt(n), n) << n;
    }
}

}  // namespace
