// gtest main for every test binary: the platform runs on its null drivers.
#include <gtest/gtest.h>

#include "platform/drivers/selection.h"

int main(int argc, char** argv) {
    vpm::SelectNullDrivers();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
