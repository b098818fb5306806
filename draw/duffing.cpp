// The forced Duffing oscillator x'' = f cos t - x (a x^2 + c + b), by forward
// Euler steps from (x, y, t) = (-1, 1, 0).
#include <cmath>

#include "draw/runframe.h"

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
    long double k;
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
        k = (((long double)x * x) * a + c) + b;
        ynew = (((long double)f * cosl(t)) - x * k) * dt + y;
        x = (long double)y * dt + x;
        y = ynew;
        t = (long double)t + dt;
        if (!PLOTPOINT(&run, x, y)) break;
        if (i % DUFFINGCOPYEVERY == 0) COPYTOWINDOW(&run);
        i++;
        if (i >= DUFFINGPOINTS) break;
    }
    ENDRUN(&run);
}
