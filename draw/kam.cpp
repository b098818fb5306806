// KAM curves of the area-preserving quadratic map: the shear
// (x, y) -> (x, y - x^2) followed by a rotation by the angle A, for 15 orbits
// that start on the diagonal 1/30 apart.
#include <cmath>

#include "draw/extended.h"
#include "draw/runframe.h"

static const RUNWINDOW KamWindow = {
    -0.75, -0.75, 0.75, 0.75,  // world window
    1000, 1000,                // scales
    -750, 750,                 // vertical axis
    -750, 750,                 // horizontal axis
};

static const double dThirtieth = 1.0 / 30.0;
static const double dOrbitStep = 0.1;
static const double dOrbitEnd = 1.6;
static const double dEscape = 500.0;

#define KAMORBITPOINTS 400

VOID KAMTHREAD(PVOID pvDrawBlock) {
    RUNFRAME run;
    long double ldAngle;  // the C library's sine and cosine take it
    EXTENDED u;
    EXTENDED ldOrbitSum;
    double cosA;
    double sinA;
    double x;
    double y;
    double ynew;
    double s;
    double r;
    SHORT n;

    BEGINRUN(&run, pvDrawBlock, &KamWindow);

    // Our sine and cosine give 0 where all precision is lost (|A| >= 2^31,
    // infinite or no number): every iterate is then (0, 0).
    ldAngle = run.aParam[0];
    if (fabsl(ldAngle) < 0x1p31L) {
        cosA = cosl(ldAngle);
        sinA = sinl(ldAngle);
    } else {
        cosA = 0.0;
        sinA = 0.0;
    }

    // s is accumulated, not computed as k/30, and r counts the orbits in
    // steps of 0.1: both round like the stored doubles they are.
    s = dThirtieth;
    r = dOrbitStep;
    for (;;) {
        if (RUNSTOPPED(&run)) break;
        x = s;
        y = s;
        n = 1;
        for (;;) {
            if (!(x < dEscape && x > -dEscape && y < dEscape && y > -dEscape)) break;
            if (RUNSTOPPED(&run)) break;
            u = (EXTENDED)y - (EXTENDED)x * x;
            ynew = u * cosA + (EXTENDED)sinA * x;
            x = (EXTENDED)cosA * x - u * sinA;
            y = ynew;
            // One step from inside the square stays below 251000 in
            // magnitude, so this plot always fits.
            PLOTPOINT(&run, x, y);
            n++;
            if (n > KAMORBITPOINTS) break;
        }
        COPYTOWINDOW(&run);
        s = (EXTENDED)s + dThirtieth;
        // The test uses the sum before it is rounded: it lies just above 1.6
        // after the 15th orbit, so there is no 16th.
        ldOrbitSum = (EXTENDED)r + dOrbitStep;
        if (ldOrbitSum > dOrbitEnd) break;
        r = ldOrbitSum;
    }
    ENDRUN(&run);
}
