// RAM semaphores on the Linux futex. The word is 0 when clear; a setter
// stores 1, and a waiter that has to sleep first marks the word 2 so that a
// clear knows someone needs waking. Waiters sleep in the kernel, never spin.
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>

#include "platform/kernel.h"

static_assert(sizeof(RAMSEM) == sizeof(uint32_t), "the futex word is 32 bits");
static_assert(RAMSEM::is_always_lock_free, "the futex needs a plain word");

namespace {

constexpr ULONG kClear = 0;
constexpr ULONG kSet = 1;
constexpr ULONG kSetWithWaiters = 2;

uint32_t* FutexWord(HSEM hsem) { return reinterpret_cast<uint32_t*>(hsem); }

// Sleeps while the word still holds `expected`, for at most `timeout` (null:
// no limit). Wakes on a clear, a signal or spuriously; the caller re-checks.
void FutexWait(HSEM hsem, ULONG expected, const timespec* timeout) {
    syscall(SYS_futex, FutexWord(hsem), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
}

void FutexWakeAll(HSEM hsem) { syscall(SYS_futex, FutexWord(hsem), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0); }

timespec ToTimespec(std::chrono::nanoseconds ns) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns.count() / 1000000000);
    ts.tv_nsec = static_cast<long>(ns.count() % 1000000000);
    return ts;
}

}  // namespace

USHORT DosSemSet(HSEM hsem) {
    if (hsem == nullptr) return ERROR_INVALID_PARAMETER;
    // Only a clear word changes: a set word may carry the waiter mark, and
    // overwriting it would lose the wake-up of the next clear.
    ULONG expected = kClear;
    hsem->compare_exchange_strong(expected, kSet, std::memory_order_acq_rel, std::memory_order_relaxed);
    return NO_ERROR;
}

USHORT DosSemClear(HSEM hsem) {
    if (hsem == nullptr) return ERROR_INVALID_PARAMETER;
    if (hsem->exchange(kClear, std::memory_order_release) == kSetWithWaiters) FutexWakeAll(hsem);
    return NO_ERROR;
}

USHORT DosSemWait(HSEM hsem, LONG lTimeout) {
    if (hsem == nullptr) return ERROR_INVALID_PARAMETER;
    // Any negative time is taken as no limit.
    const bool limited = lTimeout >= 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limited ? lTimeout : 0);
    for (;;) {
        ULONG value = hsem->load(std::memory_order_acquire);
        if (value == kClear) return NO_ERROR;
        if (value != kSetWithWaiters) {
            if (!hsem->compare_exchange_weak(value, kSetWithWaiters, std::memory_order_acquire,
                                             std::memory_order_acquire)) {
                continue;  // changed under us: look again
            }
        }
        if (!limited) {
            FutexWait(hsem, kSetWithWaiters, nullptr);
            continue;
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) return ERROR_SEM_TIMEOUT;
        const timespec ts = ToTimespec(std::chrono::duration_cast<std::chrono::nanoseconds>(left));
        FutexWait(hsem, kSetWithWaiters, &ts);
    }
}
