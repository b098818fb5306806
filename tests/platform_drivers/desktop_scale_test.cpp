// The desktop's scale from GDK_SCALE and Xft.dpi, as toolkits read them.
#include <gtest/gtest.h>

#include <string>

#include "platform/drivers/display/desktop_scale.h"

namespace {

// A null pointer in either field means that the setting is absent, as opposed to present with
// unusable text.
struct ScaleCase {
    // Becomes part of the test's name, so gtest needs it unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    const char* gdkScale;
    const char* xftDpi;
    int expected;
};

class DesktopScale : public ::testing::TestWithParam<ScaleCase> {};

// A usable GDK_SCALE decides alone: "1" beside a dpi of 192 gives 1. Otherwise the dpi is divided
// by 96 and rounded down, so 144 gives 1 and 288 gives 3.
TEST_P(DesktopScale, TakesGdkScaleElseXftDpiAt96PerStep) {
    const ScaleCase& c = GetParam();
    EXPECT_EQ(vpm::display::DesktopScale(c.gdkScale, c.xftDpi), c.expected);
}

// Results stay within 1 to 4: 9600 dpi would be 100 steps, yet gives 4. A rejected GDK_SCALE falls
// through to the dpi instead of giving 1 itself, so "1.5" beside 192 gives 2.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopScale,
                         ::testing::Values(ScaleCase{"NothingSet", nullptr, nullptr, 1},
                                           ScaleCase{"Dpi96", nullptr, "96", 1},
                                           ScaleCase{"Dpi144RoundsDown", nullptr, "144", 1},
                                           ScaleCase{"Dpi192", nullptr, "192", 2},
                                           ScaleCase{"Dpi192Decimal", nullptr, "192.0", 2},
                                           ScaleCase{"Dpi288", nullptr, "288", 3},
                                           ScaleCase{"HugeDpiIsCapped", nullptr, "9600", 4},
                                           ScaleCase{"LowDpiIsOne", nullptr, "48", 1},
                                           ScaleCase{"JunkDpi", nullptr, "lots", 1},
                                           ScaleCase{"NegativeDpi", nullptr, "-192", 1},
                                           ScaleCase{"GdkScaleWins", "2", "96", 2},
                                           ScaleCase{"GdkScaleOne", "1", "192", 1},
                                           ScaleCase{"GdkScaleFractionIgnored", "1.5", "192", 2},
                                           ScaleCase{"GdkScaleZeroIgnored", "0", "192", 2},
                                           ScaleCase{"GdkScaleJunkIgnored", "x", nullptr, 1},
                                           ScaleCase{"GdkScaleCapped", "8", nullptr, 4}),
                         [](const ::testing::TestParamInfo<ScaleCase>& param) { return std::string(param.param.name); });

}  // namespace
