// The default view matrix that maps a run's world window onto the picture.
#include <limits>

#include "draw/extended.h"
#include "draw/frame.h"

// A quotient with a 64-bit significand; a zero divisor (a world window of no
// width or height) gives a value that is no number.
static EXTENDED QUOTIENT(EXTENDED ldDividend, EXTENDED ldDivisor) {
    if (ldDivisor == 0) return std::numeric_limits<double>::quiet_NaN();
    return ldDividend / ldDivisor;
}

// A matrix element that is no 64-bit integer (degenerate window, absurd
// scale) becomes 0 rather than an undefined conversion.
static LONG MATRIXELEMENT(EXTENDED ldValue) {
    LONG l = 0;

    return TRUNCLOW32(ldValue, &l) ? l : 0;
}

// The offset is cx minus a truncated product, in 32-bit arithmetic that
// wraps like the conversion it follows.
static LONG OFFSETELEMENT(SHORT c, EXTENDED ldProduct) {
    return (LONG)((ULONG)(LONG)c - (ULONG)MATRIXELEMENT(ldProduct));
}

VOID SETVIEWMATRIX(PMATRIXLF pmatlf, double xMin, double yMin, double xMax, double yMax, SHORT xScale,
                   SHORT yScale, SHORT cx, SHORT cy) {
    double xRange;
    double yRange;

    pmatlf->lM13 = 0;
    pmatlf->lM23 = 0;
    pmatlf->lM33 = 1;
    pmatlf->fxM12 = 0;
    pmatlf->fxM21 = 0;

    xRange = (EXTENDED)xMax - xMin;
    pmatlf->fxM11 = MATRIXELEMENT(QUOTIENT(cx, (EXTENDED)xRange * xScale) * 65536);

    yRange = (EXTENDED)yMax - yMin;
    pmatlf->fxM22 = MATRIXELEMENT(QUOTIENT(cy, (EXTENDED)yRange * yScale) * 65536);

    pmatlf->lM31 = OFFSETELEMENT(cx, QUOTIENT(xMax, xRange) * cx);
    pmatlf->lM32 = OFFSETELEMENT(cy, QUOTIENT(yMax, yRange) * cy);
}
