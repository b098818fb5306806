// The forced Duffing oscillator x'' = f cos t - x (a x^2 + c + b), by forward
// Euler steps from (x, y, t) = (-1, 1, 0).
#include <cmath>

#include "draw/extended.h"
#include "draw/runframe.h"

// The cosine of the run's time, with a 64-bit significand: the C library's
// cosl on x86. Elsewhere the library's cosl is of another precision and
// rounds differently, so the x87's values of the run's times come from a
// table made on x86.
#if EXTENDED_IS_X87
#define COSINE(t) cosl(t)
#else
#include "draw/x87/duffingcosines.h"
#define COSINE(t) DUFFINGCOSINE(t)
#endif

static const RUNWINDOW DuffingWindow = {
    -10.0, -10.0, 10.0, 10.0,  // world window
    2000, 2000,                // scales
    -20000, 20000,             // vertical axis
    -20000, 20000,             // horizontal axis
};

static const double dt = 0.004;

#define DUFFINGPOINTS 10000
#define DUFFINGCOPYEVERY 100

VOID DUFFINGTHREAD(PVOID pvDrawBlock) {
    RUNFRAME run;
    double a;
    double b;
    double c;
    double f;
    double x;
    double y;
    double t;
    double ynew;
    EXTENDED k;
    SHORT i;

    BEGINRUN(&run, pvDrawBlock, &DuffingWindow);
    a = run.aParam[0];
    b = run.aParam[1];
    c = run.aParam[2];
    f = run.aParam[3];

    x = -1.0;
    y = 1.0;
    t = 0.0;
    i = 0;
    for (;;) {
        if (RUNSTOPPED(&run)) break;
        // Every right-hand side uses the state from before the step; k and
        // the cosine keep their 64-bit significand.
        k = (((EXTENDED)x * x) * a + c) + b;
        ynew = (((EXTENDED)f * COSINE(t)) - x * k) * dt + y;
        x = (EXTENDED)y * dt + x;
        y = ynew;
        t = (EXTENDED)t + dt;
        if (!PLOTPOINT(&run, x, y)) break;
        if (i % DUFFINGCOPYEVERY == 0) COPYTOWINDOW(&run);
        i++;
        if (i >= DUFFINGPOINTS) break;
    }
    ENDRUN(&run);
}
