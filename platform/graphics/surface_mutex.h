// The lock of a surface, and the thread it lets in first. The thread that
// serves the user (the one with the message queue) marks itself; while it
// waits for a surface, a copy that another thread is making there can see
// so between two bands of rows and give way: a paint then waits for a band
// of rows, not for the rest of a copy of the whole window.
//
// The lock says nothing of what its holder does with the pels: a surface
// counts its changes itself, at each write (Surface::version).
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/graphics/checked.h"

namespace vpm {

void MarkUserThread(bool serves);
namespace detail {
// Inline for Surface::markPelDirty, which every point of a run passes
// through; constinit so that reading it needs no call to set it up.
extern constinit thread_local bool userThread;
}  // namespace detail
inline bool IsUserThread() { return detail::userThread; }

// A std::mutex that also counts how often the user's thread is waiting for
// it.
class SurfaceMutex {
public:
    // On the user's thread, a copy in progress is asked to give way while
    // this waits.
    void lock();
    bool try_lock() {
        VPM_CHECK(!heldByThisThread());
        if (!mutex_.try_lock()) return false;
        took();
        return true;
    }
    void unlock() {
        VPM_CHECK(heldByThisThread());
        letGo();
        mutex_.unlock();
    }
    // Waits without asking a copy in progress to give way: for work that may
    // as well come after the copy (putting the surface on the screen, which
    // the copy will ask for again anyway). unlock() as usual.
    void lockBehindCopies() {
        VPM_CHECK(!heldByThisThread());
        mutex_.lock();
        took();
    }

    // Whether the user's thread is waiting; a long copy looks between bands.
    bool userWaiting() const { return userWaiting_.load(std::memory_order_acquire) != 0; }
    // Returns once the user's thread is not waiting (it has the lock or has
    // gone): a copy that gave way waits here before it locks again, so it
    // does not take the lock back before the user's thread has had it.
    void waitWhileUserWaits() const;

    // Whether the calling thread holds the lock; known only where checks are
    // compiled in (checked.h), true everywhere else.
    bool heldByThisThread() const {
#if VPM_CHECKS
        return holder_.load(std::memory_order_relaxed) == std::this_thread::get_id();
#else
        return true;
#endif
    }

private:
    void took() {
#if VPM_CHECKS
        holder_.store(std::this_thread::get_id(), std::memory_order_relaxed);
#endif
    }
    void letGo() {
#if VPM_CHECKS
        holder_.store(std::thread::id(), std::memory_order_relaxed);
#endif
    }

    std::mutex mutex_;
    std::atomic<int> userWaiting_{0};
    // Kept only where checks are compiled in; there in every build, so that
    // the class is the same whatever a file was compiled with.
    std::atomic<std::thread::id> holder_{};
};

}  // namespace vpm
