// Memory that runs out where nothing catches it, on any thread, ends the
// program with one line of ours instead of an abort.
#include <gtest/gtest.h>

#include <new>
#include <thread>

#include "platform/base/resource_failure.h"

namespace {

TEST(OutOfMemory, UncaughtOnAnyThreadItEndsTheProgramWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vpm::ReportUncaughtOutOfMemory();
            std::thread([] { throw std::bad_alloc(); }).join();
        },
        ::testing::ExitedWithCode(1), "^vortane: out of memory\n$");
}

}  // namespace
