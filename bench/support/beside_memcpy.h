// A step timed beside a memcpy of the same bytes, the ratio the copy and
// paint benches report: each memcpy runs right after its step, so the two
// meet the same caches and the same load.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/page_aligned.h"

class BesideMemcpy {
public:
    explicit BesideMemcpy(size_t bytes) : src_(bytes, 0x5A), dst_(bytes) {}

    // Times step() and then a memcpy; returns the step's seconds.
    template <typename Step>
    double time(Step&& step) {
        const auto t0 = Clock::now();
        step();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        addStep(seconds);
        timeMemcpy();
        return seconds;
    }
    // For steps timed by the caller: their seconds, and a memcpy timed here.
    void addStep(double seconds) { stepSeconds_ += seconds; }
    void timeMemcpy() {
        const auto t0 = Clock::now();
        std::memcpy(dst_.data(), src_.data(), src_.size());
        benchmark::DoNotOptimize(dst_.data());
        benchmark::ClobberMemory();
        memcpySeconds_ += std::chrono::duration<double>(Clock::now() - t0).count();
    }

    double stepSeconds() const { return stepSeconds_; }
    double perMemcpy() const { return memcpySeconds_ > 0 ? stepSeconds_ / memcpySeconds_ : 0; }
    // NAME_us and memcpy_us a step of `steps`, and NAME_per_memcpy.
    void report(benchmark::State& state, const std::string& name, double steps) const {
        state.counters[name + "_us"] = stepSeconds_ / steps * 1e6;
        state.counters["memcpy_us"] = memcpySeconds_ / steps * 1e6;
        state.counters[name + "_per_memcpy"] = perMemcpy();
    }

private:
    using Clock = std::chrono::steady_clock;
    std::vector<uint8_t, vpm::PageAlignedAllocator<uint8_t>> src_, dst_;
    double stepSeconds_ = 0, memcpySeconds_ = 0;
};
