#include "platform/graphics/surface_mutex.h"

namespace vpm {

namespace detail {
constinit thread_local bool userThread = false;
}  // namespace detail

void MarkUserThread(bool serves) { detail::userThread = serves; }

void SurfaceMutex::lock() {
    // A thread that asks again for a lock it holds would wait for itself.
    VPM_CHECK(!heldByThisThread());
    if (!mutex_.try_lock()) {
        if (!detail::userThread) {
            mutex_.lock();
        } else {
            userWaiting_.fetch_add(1, std::memory_order_acq_rel);
            mutex_.lock();
            userWaiting_.fetch_sub(1, std::memory_order_acq_rel);
            userWaiting_.notify_all();
        }
    }
    took();
}

void SurfaceMutex::waitWhileUserWaits() const {
    for (int n = userWaiting_.load(std::memory_order_acquire); n != 0; n = userWaiting_.load(std::memory_order_acquire))
        userWaiting_.wait(n, std::memory_order_acquire);
}

}  // namespace vpm
