#include "draw/x87/duffingcosines.h"

#include <cmath>

x87::SoftExtended DUFFINGCOSINE(double t) {
    // The n-th time lies within a few units of its last place of n dt.
    const double dStep = aDuffingCosines[1].t;
    const double dIndex = std::nearbyint(t / dStep);
    if (dIndex >= 0 && dIndex < DUFFINGTIMES) {
        const DUFFINGTIMECOSINE& entry = aDuffingCosines[static_cast<int>(dIndex)];
        if (entry.t == t) return x87::SoftExtended::FromBits(entry.usSignExponent, entry.ullSignificand);
    }
    return std::cos(t);
}
