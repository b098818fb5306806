// How many pels of a picture, a window or a bitmap read through the test
// API have one colour: what the graphics and the program tests count.
#pragma once

#include <cstddef>

#include "platform/testapi/graphics.h"

inline size_t CountPels(const TESTPELS& p, ULONG rgb) {
    size_t n = 0;
    for (ULONG v : p.pels) n += v == rgb;
    return n;
}
