// Conversion of a double-extended value to a 32-bit coordinate or matrix
// element: truncated toward zero through a 64-bit integer whose low 32 bits
// form the result.
#pragma once

#include <cstdint>

#include "platform/types.h"

// FALSE, with *pl untouched, when the truncated value is no 64-bit integer
// (too large, infinite or not a number); the conversion itself would be
// undefined there.
inline BOOL TRUNCLOW32(long double ldValue, PLONG pl) {
    // Every long double in (-2^63 - 1, 2^63) truncates into range, and none
    // lies strictly between -2^63 - 1 and -2^63, so these bounds are exact.
    if (!(ldValue >= -0x1p63L && ldValue < 0x1p63L)) return FALSE;
    *pl = (LONG)(ULONG)(uint64_t)(int64_t)ldValue;
    return TRUE;
}
