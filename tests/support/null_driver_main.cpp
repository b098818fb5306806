// gtest main for every test binary: the platform runs on its null drivers,
// and keeps its files (the font's rendering) in the build tree, away from
// the user's own cache, for this process and the programs it starts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/drivers/selection.h"

int main(int argc, char** argv) {
    setenv("XDG_CACHE_HOME", VORTANE_TEST_CACHE_HOME, 1);
    vpm::SelectNullDrivers();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
