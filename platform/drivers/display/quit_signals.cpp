/*
 * The handler only sets a flag and raises the wake channel. The main thread, woken from its sleep,
 * collects the request with TakeQuitRequest and does the shutdown itself.
 */
#include "platform/drivers/display/quit_signals.h"

#include <signal.h>

#include <atomic>

#include "platform/drivers/display/wake_channel.h"

namespace vpm::display {

namespace {

std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void onQuitSignal(int) {
    quitRequested.store(true, std::memory_order_relaxed);
    WakeChannel::Process().raise();
}

}  // namespace

void CatchQuitSignals() {
    static const bool installed = [] {
        WakeChannel::Process();  // made here, not inside a handler
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction old {};
            // With no new action given, sigaction only reads the current one.
            if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
            struct sigaction act {};
            act.sa_handler = onQuitSignal;
            sigemptyset(&act.sa_mask);
            act.sa_flags = SA_RESTART;
            sigaction(sig, &act, nullptr);
        }
        return true;
    }();
    (void)installed;
}

// Reading and clearing are one step, so a signal arriving in between is not lost.
bool TakeQuitRequest() { return quitRequested.exchange(false, std::memory_order_relaxed); }

}  // namespace vpm::display
