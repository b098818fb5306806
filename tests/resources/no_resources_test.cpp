// A binary linked without compiled resources finds none, and does not crash.
#include <gtest/gtest.h>

#include "platform/window/resources.h"

namespace {

TEST(NoResources, LookupsFailWhenNoTableIsLinked) {
    ASSERT_EQ(&VpmProgramResources, nullptr);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(this);
    size_t size = 123;
    EXPECT_FALSE(vpm::FindResource(RT_MENU, 1, &data, &size));
    EXPECT_FALSE(vpm::FindResource(RT_DIALOG, 100, &data, &size));
    EXPECT_EQ(data, reinterpret_cast<const uint8_t*>(this));  // outputs untouched
    EXPECT_EQ(size, 123u);
}

}  // namespace
