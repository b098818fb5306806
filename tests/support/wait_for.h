// Waiting for what another process or thread brings about: the one polling
// loop of the tests, the stress driver and the benches.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Asks pred every pollMs until it holds; false once timeoutMs have passed
// without it (pred is asked at least once).
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs, int pollMs = 50) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}
