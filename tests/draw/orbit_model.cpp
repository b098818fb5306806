/*
 * Iterates three maps in plain loops and records the truncated points and the moments of copying,
 * so that tests can predict a picture without running a drawing thread. Each model function feeds
 * its coordinates through Plot, which scales and range-checks them before appending to the
 * ModelRun. ExpectedMatrix and PelOf then turn those points into pels. Intermediate results stay
 * in EXTENDED and are rounded when stored in a double, so regrouping an expression can change the
 * points.
 */
#include "tests/draw/orbit_model.h"

#include <cmath>

#include "draw/extended.h"
#if !EXTENDED_IS_X87
#include "draw/x87/duffingcosines.h"
#endif

namespace drawtest {
namespace {

// trunc(v) as a 64-bit integer; false when it is none.
bool Scaled(EXTENDED v, int64_t* out) {
    // Checked before the cast, because converting a value out of range is undefined; 2^63 itself
    // no longer fits, while -2^63 does.
    if (!(v >= -0x1p63 && v < 0x1p63)) return false;  // NaN, or past 64 bits
    *out = static_cast<int64_t>(v);
    return true;
}

// cos(t) with a 64-bit significand, of one of the Duffing run's times.
EXTENDED Cosine(double t) {
#if EXTENDED_IS_X87
    return std::cos(static_cast<long double>(t));
#else
    return DUFFINGCOSINE(t);
#endif
}

// Appends the point scaled by s; false when it cannot be plotted.
bool Plot(ModelRun& run, double x, double y, int s) {
    WorldPoint p{};
    if (!Scaled(static_cast<EXTENDED>(x) * s, &p.x) || !Scaled(static_cast<EXTENDED>(y) * s, &p.y))
        return false;
    run.points.push_back(p);
    return true;
}

}  // namespace

const WorldWindow kHenonWindow = {-1.5, -0.5, 1.3, 0.5, 1000, 1000, -500, 500, -1500, 1300};
const WorldWindow kDuffingWindow = {-10.0, -10.0, 10.0, 10.0, 2000, 2000, -20000, 20000, -20000, 20000};
const WorldWindow kKamWindow = {-0.75, -0.75, 0.75, 0.75, 1000, 1000, -750, 750, -750, 750};

ModelRun HenonModel(double a, double b, size_t stopAfter) {
    ModelRun run;
    double x = 1.5, y = 1.5;
    while (run.points.size() < 1000 && run.points.size() < stopAfter) {
        // Both old coordinates are kept, since x is overwritten before y is computed from it.
        const EXTENDED lx = x, ly = y;
        x = (ly - (a * lx) * lx) + 1.0;
        y = b * lx;
        if (!Plot(run, x, y, 1000)) break;
        // The size already counts the new point, so copies fall after points 1, 51, 101 and so on.
        if ((run.points.size() - 1) % 50 == 0) run.copiesAfter.push_back(run.points.size());
    }
    return run;
}

ModelRun DuffingModel(double a, double b, double c, double f, size_t stopAfter) {
    ModelRun run;
    const double dt = 0.004;
    double x = -1.0, y = 1.0, t = 0.0;
    while (run.points.size() < 10000 && run.points.size() < stopAfter) {
        const EXTENDED lx = x, ly = y;
        const EXTENDED force = f * Cosine(t);
        const EXTENDED spring = lx * (((lx * lx) * a + c) + b);
        const double yNext = (force - spring) * dt + ly;
        x = ly * dt + lx;
        y = yNext;
        t = t + static_cast<EXTENDED>(dt);
        if (!Plot(run, x, y, 2000)) break;
        if ((run.points.size() - 1) % 100 == 0) run.copiesAfter.push_back(run.points.size());
    }
    return run;
}

ModelRun KamModel(double angle, size_t stopAfter) {
    ModelRun run;
    double cosA = 0.0, sinA = 0.0;
    // NaN and magnitudes from 2^31 up fail this test and leave both factors 0, which sends every
    // iterate to the origin.
    if (std::fabs(angle) < 2147483648.0) {
        cosA = std::cos(static_cast<long double>(angle));
        sinA = std::sin(static_cast<long double>(angle));
    }
    const double third = 1.0 / 30.0;
    double s = third, r = 0.1;
    for (;;) {
        if (run.points.size() >= stopAfter) break;
        double x = s, y = s;
        for (int n = 0; n < 400; ++n) {
            if (!(std::fabs(x) < 500.0 && std::fabs(y) < 500.0)) break;
            // Leaves only the inner loop, so the copy below is still recorded; the same test at
            // the top of an orbit ends the run without one.
            if (run.points.size() >= stopAfter) break;
            const EXTENDED u = static_cast<EXTENDED>(y) - static_cast<EXTENDED>(x) * x;
            const double xNext = cosA * static_cast<EXTENDED>(x) - u * sinA;
            y = u * cosA + sinA * static_cast<EXTENDED>(x);
            x = xNext;
            // The result can be ignored: from inside the square, coordinates stay near 251000 at
            // most, far within 64 bits once scaled.
            Plot(run, x, y, 1000);
        }
        run.copiesAfter.push_back(run.points.size());
        s = s + static_cast<EXTENDED>(third);
        const EXTENDED sum = static_cast<EXTENDED>(r) + 0.1;
        r = static_cast<double>(sum);
        // After the fifteenth orbit the sum is nominally 1.6; accumulated rounding lifts it just
        // above, ending the run there.
        if (sum > 1.6) break;
    }
    return run;
}

ViewMatrix ExpectedMatrix(const WorldWindow& w, int cx, int cy) {
    const double xRange = static_cast<EXTENDED>(w.xMax) - w.xMin;
    const double yRange = static_cast<EXTENDED>(w.yMax) - w.yMin;
    const auto element = [](EXTENDED v) { return static_cast<int64_t>(v); };
    ViewMatrix m{};
    // Truncates: for the Hénon window at 640 wide, 640 / 2800 * 65536 is about 14979.66 and gives
    // 14979.
    m.m11 = element(cx / (static_cast<EXTENDED>(xRange) * w.xScale) * 65536);
    m.m22 = element(cy / (static_cast<EXTENDED>(yRange) * w.yScale) * 65536);
    m.m31 = cx - element(w.xMax / static_cast<EXTENDED>(xRange) * cx);
    m.m32 = cy - element(w.yMax / static_cast<EXTENDED>(yRange) * cy);
    return m;
}

Pel PelOf(const ViewMatrix& m, WorldPoint p, int64_t dx, int64_t dy) {
    const auto low32 = [](int64_t v) { return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(v))); };
    // floor((v·m + 1/2·65536) / 65536) by an arithmetic shift.
    const auto scale = [](int64_t v, int64_t f) { return (v * f + 32768) >> 16; };
    return Pel{scale(low32(p.x), m.m11) + m.m31 + dx, scale(low32(p.y), m.m22) + m.m32 + dy};
}

}  // namespace drawtest
