// A parameter value as the text a dialog shows, and a typed text as a value.
//
// FORMATPARAM writes five significant digits: fixed notation from 0.1 up to
// below 100000 ("1.", "0.3", "12345"), otherwise a mantissa with a
// three-digit signed exponent ("1.2346e+005"); infinities show as "1.#INF"
// and "-1.#INF". The text has 2 to 12 characters, so the buffer needs 13
// bytes.
//
// PARSEPARAM reads leniently: leading white space is skipped, the number is
// taken as far as it goes ("d" and "D" also start an exponent), anything
// behind it is ignored, and a text without a number reads as 0.0.
//
// Both are pure: no heap, no shared state, safe on any thread. They round to
// nearest whatever rounding mode the caller set, and leave the caller's
// rounding mode and exception flags as they found them.
#pragma once

#include "platform/types.h"

#define PARAMTEXTSIZE 13

PSZ FORMATPARAM(double dValue, PSZ pszBuffer);
double PARSEPARAM(PCSZ pszText);
