/*
 * Sets up the Hénon view and plots orbit points one pel at a time.
 */
#include "bench/support/henon_points.h"

#include "draw/frame.h"

void UseHenonView(HPS hps, LONG cx, LONG cy) {
    MATRIXLF matlf;
    SETVIEWMATRIX(&matlf, -1.5, -0.5, 1.3, 0.5, 1000, 1000, cx, cy);
    GpiSetDefaultViewMatrix(hps, 9, &matlf, TRANSFORM_REPLACE);
    GpiSetColor(hps, CLR_DARKBLUE);
}

void PlotHenonPoints(HPS hps, HenonPoints& orbit, int count) {
    for (int i = 0; i < count; ++i) {
        // Advances the caller's orbit, so the next call continues from here.
        POINTL p = orbit.next();
        GpiSetPel(hps, &p);
    }
}
