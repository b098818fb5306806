// The driver choice is one flag: tests set it before touching the platform,
// every thread may read it afterwards.
#include "platform/drivers/selection.h"

#include <atomic>

namespace vpm {
namespace {
std::atomic<bool> g_nullDrivers{false};
}

void SelectNullDrivers() { g_nullDrivers.store(true, std::memory_order_release); }

bool NullDriversSelected() { return g_nullDrivers.load(std::memory_order_acquire); }

}  // namespace vpm
