// Waiting for what the program shows, and points as xdotool takes them.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Polls pred every 50 ms until it holds; false once timeoutMs have passed.
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// "x y", as xdotool's mousemove wants a screen point.
inline std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
