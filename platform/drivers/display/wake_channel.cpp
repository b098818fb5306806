#include "platform/drivers/display/wake_channel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/base/resource_failure.h"

namespace vpm::display {

WakeChannel& WakeChannel::Process() {
    // Never destroyed: its fd must stay valid for every thread until exit.
    static WakeChannel* channel = new WakeChannel;
    return *channel;
}

WakeChannel::WakeChannel() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ < 0) error_ = errno;
}

void WakeChannel::MakeOrExit() {
    const WakeChannel& channel = Process();
    if (channel.fd_ < 0) ExitForMissingResource("the wake-up channel", std::strerror(channel.error_));
}

void WakeChannel::raise() const noexcept {
    if (fd_ < 0) return;
    const int saved = errno;  // a signal handler must leave errno as it was
    const uint64_t one = 1;
    // EAGAIN only when the counter is full, and then a wake is pending anyway.
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    errno = saved;
}

bool WakeChannel::drain() const noexcept {
    if (fd_ < 0) return false;
    uint64_t count = 0;
    ssize_t n;
    while ((n = read(fd_, &count, sizeof count)) < 0 && errno == EINTR) {
    }
    return n == static_cast<ssize_t>(sizeof count) && count > 0;
}

}  // namespace vpm::display
