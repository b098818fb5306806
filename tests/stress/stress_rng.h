// A small random source whose sequence is the same on every machine and
// every standard library (the <random> distributions are not), so a seed and
// a cycle number printed on one machine replay the same choices anywhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

class StressRng {
public:
    explicit StressRng(uint64_t state) : state_(state) {}
    // The source of one cycle: independent of the cycles before it, so any
    // cycle can be rerun on its own.
    static StressRng forCycle(uint64_t seed, uint64_t cycle) {
        StressRng mix(seed ^ (cycle * 0x9E3779B97F4A7C15ull));
        return StressRng(mix.next() ^ cycle);
    }

    uint64_t next() {  // splitmix64
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n); n > 0.
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + static_cast<int>(below(static_cast<unsigned>(hi - lo + 1))); }
    bool chance(unsigned percent) { return below(100) < percent; }
    // Index of the weight picked, each in proportion to its weight.
    template <typename T>
    T pick(std::initializer_list<std::pair<T, unsigned>> weighted) {
        unsigned total = 0;
        for (const auto& w : weighted) total += w.second;
        unsigned r = below(total);
        for (const auto& w : weighted) {
            if (r < w.second) return w.first;
            r -= w.second;
        }
        return weighted.begin()->first;
    }

private:
    uint64_t state_;
};
