// The lock of a surface, and the thread it lets in first. The thread that
// serves the user (the one with the message queue) marks itself; while it
// waits for a surface, a copy that another thread is making there can see
// so between two bands of rows and give way: a paint then waits for a band
// of rows, not for the rest of a copy of the whole window.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace vpm {

void MarkUserThread(bool serves);
namespace detail {
// Inline for markPelDirty, which every point of a run passes through;
// constinit so that reading it needs no call to set it up.
extern constinit thread_local bool userThread;
}  // namespace detail
inline bool IsUserThread() { return detail::userThread; }

// The lock of a surface: a std::mutex that also counts how often the user's
// thread is waiting for it, and how often a holder may have changed its pels
// (each hold taken by lock() counts as a change when it ends).
class SurfaceMutex {
public:
    void lock();
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() {
        if (!reading_) ++generation_;
        reading_ = false;
        mutex_.unlock();
    }
    // A hold that only reads the pels; unlock() as usual. It asks a copy in
    // progress to give way as lock() does.
    void lockToRead() {
        lock();
        reading_ = true;
    }
    // A hold that only reads, waiting without asking a copy in progress to
    // give way: for work that may as well come after the copy (putting the
    // surface on the screen, which the copy will ask for again anyway).
    void lockToReadBehindCopies() {
        mutex_.lock();
        reading_ = true;
    }
    // Holds that may have changed the pels so far; for the holder.
    uint64_t generation() const { return generation_; }

    // Whether the user's thread is waiting; a long copy looks between bands.
    bool userWaiting() const { return userWaiting_.load(std::memory_order_acquire) != 0; }
    // Returns once the user's thread is not waiting (it has the lock or has
    // gone): a copy that gave way waits here before it locks again, so it
    // does not take the lock back before the user's thread has had it.
    void waitWhileUserWaits() const;

private:
    std::mutex mutex_;
    std::atomic<int> userWaiting_{0};
    uint64_t generation_ = 0;  // guarded by mutex_
    bool reading_ = false;     // of the current hold
};

}  // namespace vpm
