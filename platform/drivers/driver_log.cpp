#include "platform/drivers/driver_log.h"

#include <mutex>

namespace vpm {

namespace {
struct Log {
    std::mutex mutex;
    std::vector<DriverClose> closes;
};
Log& log() {
    static Log* l = new Log;  // used until the very end of a test process
    return *l;
}
}  // namespace

void RecordDriverClose(const std::string& driver) {
    std::lock_guard lock(log().mutex);
    log().closes.push_back(DriverClose{driver, std::this_thread::get_id()});
}

std::vector<DriverClose> DriverCloses() {
    std::lock_guard lock(log().mutex);
    return log().closes;
}

void ClearDriverCloses() {
    std::lock_guard lock(log().mutex);
    log().closes.clear();
}

}  // namespace vpm
