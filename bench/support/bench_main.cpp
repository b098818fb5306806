// Benchmark main: the platform runs on its null drivers, so a benchmark
// measures the program and the graphics layer, not a screen or a sound card.
#include <benchmark/benchmark.h>

#include "platform/drivers/selection.h"

int main(int argc, char** argv) {
    vpm::SelectNullDrivers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
