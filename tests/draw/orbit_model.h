// An independent model of what the three runs plot: the maps iterated here
// with a 64-bit significand (the runs' EXTENDED: the x87's long double, or
// its software twin) with every stored value a double, and the pels the
// view matrix puts the points on. Tests compare the picture with it; since
// it shares the runs' arithmetic, the points fixed in exactpoints_test.cpp
// (worked out on x86) hold that arithmetic itself to the x87's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace drawtest {

// A plotted point: the scaled coordinates truncated to 64-bit integers.
struct WorldPoint {
    int64_t x;
    int64_t y;
    bool operator==(const WorldPoint&) const = default;
};

struct ModelRun {
    std::vector<WorldPoint> points;  // in the order plotted
    // One entry per copy of the picture: how many points were plotted
    // before it.
    std::vector<size_t> copiesAfter;
};

// Never stop.
constexpr size_t kNoStop = std::numeric_limits<size_t>::max();

// stopAfter: the stop flag goes up while that many points have been
// plotted (the run sees it at its next test).
ModelRun HenonModel(double a, double b, size_t stopAfter = kNoStop);
ModelRun DuffingModel(double a, double b, double c, double f, size_t stopAfter = kNoStop);
ModelRun KamModel(double angle, size_t stopAfter = kNoStop);

// A run's world window and its axes.
struct WorldWindow {
    double xMin, yMin, xMax, yMax;
    int xScale, yScale;
    int64_t yAxisLow, yAxisHigh, xAxisLow, xAxisHigh;
};
extern const WorldWindow kHenonWindow;
extern const WorldWindow kDuffingWindow;
extern const WorldWindow kKamWindow;

struct ViewMatrix {
    int64_t m11, m22, m31, m32;
};
ViewMatrix ExpectedMatrix(const WorldWindow& w, int cx, int cy);

// Device pel of a plotted point: the low 32 bits of each coordinate, then
// the view matrix (16.16 products rounded to nearest), then an offset.
struct Pel {
    int64_t x;
    int64_t y;
    bool operator==(const Pel&) const = default;
};
Pel PelOf(const ViewMatrix& m, WorldPoint p, int64_t dx = 0, int64_t dy = 0);

}  // namespace drawtest
