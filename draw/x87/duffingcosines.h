// Duffing's cosines as the x87 computes them, for CPUs without one. The run
// takes the cosine of its time t = 0, dt, 2 dt, ... (each the double its
// sum rounds to), the same 10000 times whatever the parameters, and the C
// library's cosl elsewhere is of another precision and rounds otherwise.
// So the x87's values of exactly those times are a table, made and checked
// on x86 by make_duffingcosines.
#pragma once

#include <cstdint>

#include "draw/x87/softextended.h"

#define DUFFINGTIMES 10000

struct DUFFINGTIMECOSINE {
    double t;
    uint16_t usSignExponent;  // cosl(t) in the x87's format
    uint64_t ullSignificand;
};

extern const DUFFINGTIMECOSINE aDuffingCosines[DUFFINGTIMES];

// The x87's cosl(t) for a time of the run; any other t (no run asks for
// one) gets the C library's double cosine.
x87::SoftExtended DUFFINGCOSINE(double t);
