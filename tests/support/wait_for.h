// Waiting for what another process or thread brings about: the one polling
// loop of the tests, the stress driver and the benches.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Asks pred every poll until it holds; false once timeout has passed
// without it (pred is asked at least once).
inline bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout,
                    std::chrono::microseconds poll) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

// The same in milliseconds, every pollMs.
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs, int pollMs = 50) {
    return WaitFor(pred, std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(pollMs));
}
