// The arithmetic of the runs and the view matrix: EXTENDED has a 64-bit
// significand and rounds to nearest, and a value rounds to double only where
// it is stored into one. On x86 it is the x87's own long double; a CPU
// without an x87 (arm64's long double is binary128) gets the same format and
// results in software, bit for bit.
//
// And the conversion of such a value to a 32-bit coordinate or matrix
// element: truncated toward zero through a 64-bit integer whose low 32 bits
// form the result.
#pragma once

#include <cfloat>
#include <cstdint>

#include "platform/types.h"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define EXTENDED_IS_X87 1
typedef long double EXTENDED;
#else
#define EXTENDED_IS_X87 0
#include "draw/x87/softextended.h"
typedef x87::SoftExtended EXTENDED;
#endif

// FALSE, with *pl untouched, when the truncated value is no 64-bit integer
// (too large, infinite or not a number); the conversion itself would be
// undefined there.
inline BOOL TRUNCLOW32(EXTENDED ldValue, PLONG pl) {
    // Every value in (-2^63 - 1, 2^63) truncates into range, and none
    // lies strictly between -2^63 - 1 and -2^63, so these bounds are exact.
    if (!(ldValue >= -0x1p63 && ldValue < 0x1p63)) return FALSE;
    *pl = (LONG)(ULONG)(uint64_t)(int64_t)ldValue;
    return TRUE;
}
