#include "platform/drivers/display/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace vpm::display {

namespace {
// Not a transport libdbus knows, so a connection fails at once with
// "bad address", the same as no bus at all.
constexpr const char* kNoBus = "disabled:";
}  // namespace

const char* SessionBusAddressOverride(const char* busAddress, const char* runtimeDir, bool userBusExists) {
    if (busAddress && *busAddress) return nullptr;
    // libdbus finds the user bus there by itself; only autolaunch is kept
    // from happening.
    if (runtimeDir && *runtimeDir && userBusExists) return nullptr;
    return kNoBus;
}

void KeepSessionBusFromAutolaunching() {
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    bool userBus = false;
    if (runtimeDir && *runtimeDir) {
        struct stat st {};
        userBus = stat((std::string(runtimeDir) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    }
    if (const char* value = SessionBusAddressOverride(std::getenv("DBUS_SESSION_BUS_ADDRESS"), runtimeDir, userBus))
        setenv("DBUS_SESSION_BUS_ADDRESS", value, 1);
}

}  // namespace vpm::display
