// What the soft double-extended type costs beside the hardware's long
// double, timed alternately in the same run: one operation on operands like
// the runs' (1024 of them, so the loop is the operation's throughput), and
// the whole arithmetic of each default run (its points computed and
// truncated, nothing drawn). On x86 the hardware is the x87 and the soft
// type is only what a CPU without one pays; elsewhere "hardware" is that
// CPU's long double, another format.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw/x87/duffingcosines.h"
#include "draw/x87/softextended.h"

namespace {

using Clock = std::chrono::steady_clock;
using x87::SoftExtended;

// The runs' expressions, for either type.
long double CosineOf(long double, double t) { return cosl(t); }
SoftExtended CosineOf(SoftExtended, double t) { return DUFFINGCOSINE(t); }

template <class E>
int64_t HenonArithmetic() {
    double x = 1.5, y = 1.5, t;
    const double a = 1.4, b = 0.3;
    int64_t sum = 0;
    for (int i = 0; i < 1000; ++i) {
        t = (E)b * x;
        x = ((E)y - ((E)a * x) * x) + 1.0;
        y = t;
        sum += (int64_t)((E)x * 1000) + (int64_t)((E)y * 1000);
    }
    return sum;
}

template <class E>
int64_t DuffingArithmetic() {
    const double dt = 0.004, a = 1.0, b = 0.3, c = 0.0, f = 10.0;
    double x = -1.0, y = 1.0, t = 0.0, ynew;
    int64_t sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const E k = (((E)x * x) * a + c) + b;
        ynew = (((E)f * CosineOf(E(), t)) - x * k) * dt + y;
        x = (E)y * dt + x;
        y = ynew;
        t = (E)t + dt;
        sum += (int64_t)((E)x * 2000) + (int64_t)((E)y * 2000);
    }
    return sum;
}

template <class E>
int64_t KamArithmetic() {
    const double cosA = cosl(1.3L), sinA = sinl(1.3L), third = 1.0 / 30.0;
    double s = third, x, y, ynew;
    int64_t sum = 0;
    for (int orbit = 0; orbit < 15; ++orbit) {
        x = s;
        y = s;
        for (int n = 0; n < 400 && x < 500 && x > -500 && y < 500 && y > -500; ++n) {
            const E u = (E)y - (E)x * x;
            ynew = u * cosA + (E)sinA * x;
            x = (E)cosA * x - u * sinA;
            y = ynew;
            sum += (int64_t)((E)x * 1000) + (int64_t)((E)y * 1000);
        }
        s = (E)s + third;
    }
    return sum;
}

// Times f and g in turns, reporting each one's time per call (scaled) and
// the ratio of the two.
template <class F, class G>
void Alternate(benchmark::State& state, F soft, G hardware, double perCall, const char* unit) {
    double softSeconds = 0, hardwareSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        soft();
        const auto t1 = Clock::now();
        hardware();
        const auto t2 = Clock::now();
        softSeconds += std::chrono::duration<double>(t1 - t0).count();
        hardwareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations()) * perCall;
    const double scale = std::string(unit) == "ns" ? 1e9 : 1e6;
    state.counters[std::string("soft_") + unit] = softSeconds / n * scale;
    state.counters[std::string("long_double_") + unit] = hardwareSeconds / n * scale;
    state.counters["soft_per_long_double"] = hardwareSeconds > 0 ? softSeconds / hardwareSeconds : 0;
}

enum class Op { Add, Multiply, Divide, ToDouble, Truncate };

// Operands like the runs': magnitudes from 1/1000 to 1000, either sign.
constexpr int kOperands = 1024;
struct Operands {
    std::vector<double> a, b;
    Operands() {
        std::mt19937_64 rng(19);
        std::uniform_real_distribution<double> exponent(-10, 10), sign(-1, 1);
        for (int i = 0; i < kOperands; ++i) {
            a.push_back(std::copysign(std::exp2(exponent(rng)), sign(rng)));
            b.push_back(std::copysign(std::exp2(exponent(rng)), sign(rng)));
        }
    }
};

// Extended operands of either type (each the product of two doubles, so it
// uses all 64 bits), one operation over all of them.
template <class E>
struct OpLoop {
    std::vector<E> a, b;
    std::vector<double> out;
    std::vector<int64_t> whole;
    explicit OpLoop(const Operands& o) : out(kOperands), whole(kOperands) {
        for (int i = 0; i < kOperands; ++i) {
            a.push_back((E)o.a[i] * o.b[i]);
            b.push_back((E)o.b[i] * o.a[(i + 1) % kOperands]);
        }
    }
    void run(Op op) {
        for (int i = 0; i < kOperands; ++i) {
            switch (op) {
                case Op::Add: out[i] = a[i] + b[i]; break;
                case Op::Multiply: out[i] = a[i] * b[i]; break;
                case Op::Divide: out[i] = a[i] / b[i]; break;
                case Op::ToDouble: out[i] = a[i]; break;
                case Op::Truncate: whole[i] = (int64_t)(a[i] * 1000); break;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(whole.data());
        benchmark::ClobberMemory();
    }
};

void BM_Operation(benchmark::State& state, Op op) {
    const Operands operands;
    OpLoop<SoftExtended> soft(operands);
    OpLoop<long double> hardware(operands);
    Alternate(state, [&] { soft.run(op); }, [&] { hardware.run(op); }, kOperands, "ns");
}

void BM_WholeRun(benchmark::State& state, int64_t (*soft)(), int64_t (*hardware)(), double points) {
    Alternate(
        state, [&] { benchmark::DoNotOptimize(soft()); }, [&] { benchmark::DoNotOptimize(hardware()); }, 1.0, "us");
    state.counters["soft_ns_per_point"] = state.counters["soft_us"] * 1e3 / points;
}

BENCHMARK_CAPTURE(BM_Operation, add, Op::Add);
BENCHMARK_CAPTURE(BM_Operation, multiply, Op::Multiply);
BENCHMARK_CAPTURE(BM_Operation, divide, Op::Divide);
BENCHMARK_CAPTURE(BM_Operation, to_double, Op::ToDouble);
BENCHMARK_CAPTURE(BM_Operation, multiply_and_truncate, Op::Truncate);
BENCHMARK_CAPTURE(BM_WholeRun, Henon, HenonArithmetic<SoftExtended>, HenonArithmetic<long double>, 1000);
BENCHMARK_CAPTURE(BM_WholeRun, Duffing, DuffingArithmetic<SoftExtended>, DuffingArithmetic<long double>, 10000);
BENCHMARK_CAPTURE(BM_WholeRun, Kam, KamArithmetic<SoftExtended>, KamArithmetic<long double>, 6000);

}  // namespace
