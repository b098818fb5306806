// How long each way of building a row takes (row_gather.h), a pel, for a
// 1920-pel source row into target rows of widths from a 2 : 1 stretch to a
// 10 : 1 compression, with the rows in the first cache: the work of the
// way alone, beside the plain loop in the same run (per_plain_loop). What
// PlanGather weighs its choice with; the way it chooses is the one whose
// counter "chosen" is 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/graphics/blit_kernel.h"
#include "platform/graphics/row_gather.h"

namespace {

constexpr int kSourcePels = 1920;

void BM_GatherRow(benchmark::State& state, vpm::GatherWay way) {
    const auto width = static_cast<int64_t>(state.range(0));
    if (!vpm::GatherWayAvailable(way)) {
        state.SkipWithError("this processor cannot build rows this way");
        return;
    }
    const std::vector<int> cols = vpm::NearestIndexTable(0, width - 1, width, kSourcePels, 0);
    const vpm::GatherPlan plan = vpm::PlanGatherWay(way, cols.data(), cols.size());
    const vpm::GatherPlan plain = vpm::PlanGatherWay(vpm::GatherWay::Pels, cols.data(), cols.size());
    std::vector<uint32_t> in(kSourcePels, 0x123456), out(cols.size());
    constexpr int kRows = 64;
    double wayNs = 0, plainNs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < kRows; ++r)
            vpm::GatherRow(in.data(), cols.data(), cols.size(), plan, out.data(), in.data());
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        for (int r = 0; r < kRows; ++r)
            vpm::GatherRow(in.data(), cols.data(), cols.size(), plain, out.data(), in.data());
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        wayNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double pels = static_cast<double>(state.iterations()) * kRows * static_cast<double>(cols.size());
    state.counters["ns_per_pel"] = wayNs / pels;
    state.counters["per_plain_loop"] = plainNs > 0 ? wayNs / plainNs : 0;
    state.counters["built_by_blocks"] =
        static_cast<double>(way == vpm::GatherWay::Pairs ? plan.pairs.end - plan.pairs.begin : plan.blocked) /
        static_cast<double>(cols.size());
    state.counters["chosen"] = vpm::PlanGather(cols.data(), cols.size()).way == way;
}

void Widths(benchmark::internal::Benchmark* b) {
    for (const int width : {3840, 2560, 1600, 1280, 1000, 782, 588, 480, 394, 333, 200}) b->Arg(width);
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_GatherRow, window8, vpm::GatherWay::Window8)->Apply(Widths);
BENCHMARK_CAPTURE(BM_GatherRow, window16, vpm::GatherWay::Window16)->Apply(Widths);
BENCHMARK_CAPTURE(BM_GatherRow, window32, vpm::GatherWay::Window32)->Apply(Widths);
BENCHMARK_CAPTURE(BM_GatherRow, steps, vpm::GatherWay::Steps)->Apply(Widths);
BENCHMARK_CAPTURE(BM_GatherRow, wide_steps, vpm::GatherWay::WideSteps)->Apply(Widths);
BENCHMARK_CAPTURE(BM_GatherRow, singles, vpm::GatherWay::Singles)->Apply(Widths);
BENCHMARK_CAPTURE(BM_GatherRow, pairs, vpm::GatherWay::Pairs)->Apply(Widths);

}  // namespace
