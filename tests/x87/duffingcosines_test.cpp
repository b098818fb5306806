// Duffing's table of cosines: its times are the run's, accumulated with a
// 64-bit significand and stored as doubles, and the lookup finds each.
#include <gtest/gtest.h>

#include <cmath>

#include "draw/extended.h"
#include "draw/x87/duffingcosines.h"

namespace {

using x87::SoftExtended;

TEST(DuffingCosines, TableTimesAreTheRunsAndEachIsFound) {
    double t = 0.0;
    for (int n = 0; n < DUFFINGTIMES; ++n) {
        ASSERT_EQ(aDuffingCosines[n].t, t) << "time " << n;
        const SoftExtended c = DUFFINGCOSINE(t);
        ASSERT_EQ(c.signExponent(), aDuffingCosines[n].usSignExponent) << "time " << n;
        ASSERT_EQ(c.significand(), aDuffingCosines[n].ullSignificand) << "time " << n;
        t = SoftExtended(t) + 0.004;
    }
    // The run's last time is just short of 40.
    EXPECT_NEAR(aDuffingCosines[DUFFINGTIMES - 1].t, 39.996, 1e-9);
}

TEST(DuffingCosines, OtherTimesGetTheDoubleCosine) {
    for (double t : {0.002, 0.0041, 40.0, -0.004, 1e9}) {
        const SoftExtended c = DUFFINGCOSINE(t);
        EXPECT_EQ(static_cast<double>(c), std::cos(t)) << t;
    }
}

}  // namespace
