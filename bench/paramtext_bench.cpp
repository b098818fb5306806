// The parameter text conversions beside the C library's nearest
// equivalents on the same inputs: FORMATPARAM beside snprintf("%.5g"),
// PARSEPARAM beside strtod. The *Ratio benchmarks time both sides in the
// same loop and report ours / theirs, which stays meaningful on a noisy
// machine.
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dialogs/paramtext.h"

namespace {

// Values a parameter takes, and doubles from the whole range.
const std::vector<double>& Values() {
    static const std::vector<double> values = [] {
        std::vector<double> v = {1.0, 0.3, 0.0, 10.0, 1.4, 1.3, -1.0, 0.05, 123456.0, 99999.5, 0.123455, 2.75};
        std::mt19937_64 rng(42);
        while (v.size() < 1024) {
            const double d = std::bit_cast<double>(rng());
            if (std::isfinite(d)) v.push_back(d);
            v.push_back(static_cast<double>(rng() % 2000000) / 1000.0 - 1000.0);
        }
        return v;
    }();
    return values;
}

// The texts of those values, as a dialog holds them.
const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (double d : Values()) {
            char ach[PARAMTEXTSIZE];
            t.push_back(FORMATPARAM(d, ach));
        }
        return t;
    }();
    return texts;
}

void FormatAll() {
    char ach[PARAMTEXTSIZE];
    for (double d : Values()) {
        FORMATPARAM(d, ach);
        benchmark::DoNotOptimize(ach);
    }
}

void SnprintfAll() {
    char ach[32];
    for (double d : Values()) {
        std::snprintf(ach, sizeof ach, "%.5g", d);
        benchmark::DoNotOptimize(ach);
    }
}

void ParseAll() {
    for (const std::string& text : Texts()) benchmark::DoNotOptimize(PARSEPARAM(text.c_str()));
}

void StrtodAll() {
    for (const std::string& text : Texts()) benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
}

template <void (*Run)()>
void BM_Plain(benchmark::State& state) {
    for (auto _ : state) Run();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Values().size()));
}

// Both sides alternate within one iteration; the ratio is of their sums.
template <void (*Ours)(), void (*Theirs)()>
void BM_Ratio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration durOurs{}, durTheirs{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        Ours();
        const Clock::time_point t1 = Clock::now();
        Theirs();
        durOurs += t1 - t0;
        durTheirs += Clock::now() - t1;
    }
    const double dCalls = static_cast<double>(state.iterations()) * static_cast<double>(Values().size());
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(durOurs).count() / dCalls;
    state.counters["libc_ns"] = std::chrono::duration<double, std::nano>(durTheirs).count() / dCalls;
    state.counters["ratio"] = durTheirs.count() > 0 ? static_cast<double>(durOurs.count()) / static_cast<double>(durTheirs.count()) : 0.0;
}

BENCHMARK(BM_Plain<FormatAll>)->Name("FORMATPARAM");
BENCHMARK(BM_Plain<SnprintfAll>)->Name("snprintf_%.5g");
BENCHMARK(BM_Plain<ParseAll>)->Name("PARSEPARAM");
BENCHMARK(BM_Plain<StrtodAll>)->Name("strtod");
BENCHMARK(BM_Ratio<FormatAll, SnprintfAll>)->Name("FORMATPARAM_vs_snprintf");
BENCHMARK(BM_Ratio<ParseAll, StrtodAll>)->Name("PARSEPARAM_vs_strtod");

}  // namespace
