// The Hénon attractor: x -> y + 1 - a x^2, y -> b x, from (1.5, 1.5).
#include "draw/extended.h"
#include "draw/runframe.h"

static const RUNWINDOW HenonWindow = {
    -1.5, -0.5, 1.3, 0.5,  // world window
    1000, 1000,            // scales
    -500, 500,             // vertical axis
    -1500, 1300,           // horizontal axis
};

#define HENONPOINTS 1000
#define HENONCOPYEVERY 50

VOID HENONTHREAD(PVOID pvDrawBlock) {
    RUNFRAME run;
    double a;
    double b;
    double x;
    double y;
    double t;
    SHORT i;

    BEGINRUN(&run, pvDrawBlock, &HenonWindow);
    a = run.aParam[0];
    b = run.aParam[1];

    // The start point itself is not plotted.
    x = 1.5;
    y = 1.5;
    i = 0;
    for (;;) {
        if (RUNSTOPPED(&run)) break;
        t = (EXTENDED)b * x;
        x = ((EXTENDED)y - ((EXTENDED)a * x) * x) + 1.0;
        y = t;
        if (!PLOTPOINT(&run, x, y)) break;
        if (i % HENONCOPYEVERY == 0) COPYTOWINDOW(&run);
        i++;
        if (i >= HENONPOINTS) break;
    }
    ENDRUN(&run);
}
