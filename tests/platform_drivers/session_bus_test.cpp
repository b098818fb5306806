// Where no session bus runs, the program must not make libdbus start one.
#include <gtest/gtest.h>

#include <string>

#include "platform/drivers/display/session_bus.h"

namespace {

struct BusCase {
    const char* name;
    const char* address;
    const char* runtimeDir;
    // Passed in as a plain flag, so the cases do not depend on whether the machine running them
    // has a bus.
    bool userBusExists;
    const char* expected;  // null: the environment is left as it is
};

class SessionBus : public ::testing::TestWithParam<BusCase> {};

// A non-empty address is kept whatever the rest says. Without one, a named runtime directory and
// an existing user bus are both needed to leave the environment alone; else the answer is
// "disabled:".
TEST_P(SessionBus, OverridesOnlyWhereLibdbusWouldAutolaunch) {
    const BusCase& c = GetParam();
    const char* got = vpm::display::SessionBusAddressOverride(c.address, c.runtimeDir, c.userBusExists);
    // Null is compared as a pointer, so an empty string returned in its place fails.
    if (!c.expected)
        EXPECT_EQ(got, nullptr);
    else
        EXPECT_STREQ(got, c.expected);
}

// Empty text counts as unset, even for the runtime directory when the bus flag is true.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionBus,
    ::testing::Values(BusCase{"AddressSet", "unix:path=/run/user/1000/bus", nullptr, false, nullptr},
                      BusCase{"AddressSetAndUserBus", "unix:abstract=x", "/run/user/1000", true, nullptr},
                      BusCase{"UserBusOnly", nullptr, "/run/user/1000", true, nullptr},
                      BusCase{"RuntimeDirWithoutBus", nullptr, "/run/user/1000", false, "disabled:"},
                      BusCase{"NothingAtAll", nullptr, nullptr, false, "disabled:"},
                      BusCase{"EmptyAddress", "", nullptr, false, "disabled:"},
                      BusCase{"EmptyRuntimeDir", nullptr, "", true, "disabled:"}),
    [](const ::testing::TestParamInfo<BusCase>& param) { return std::string(param.param.name); });

}  // namespace
