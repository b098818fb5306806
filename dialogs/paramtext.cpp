#include "dialogs/paramtext.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The library conversions are exact, but some of their paths compute with
// the FPU, so they run under round-to-nearest. The caller's whole environment is put
// aside first and restored afterwards: its rounding mode and its exception
// flags come back exactly as they were.
class NearestRounding {
public:
    NearestRounding() {
        fegetenv(&envCaller);
        fesetround(FE_TONEAREST);
    }
    ~NearestRounding() { fesetenv(&envCaller); }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

private:
    fenv_t envCaller;
};

// A finite magnitude rounded to 16 significant digits: d1.d2...d16 times ten
// to the iExp, d1 not 0.
struct SIXTEENDIGITS {
    char achDigit[16];
    int iExp;
};

void ROUNDTO16(double dMagnitude, SIXTEENDIGITS* pform) {
    // The longest text is "1.797693134862316e+308" (22 characters).
    char ach[32];
    std::to_chars_result res;
    {
        NearestRounding nearest;
        res = std::to_chars(ach, ach + sizeof ach, dMagnitude, std::chars_format::scientific, 15);
    }
    // "d.ddddddddddddddde+XX": a digit, the point, fifteen digits, the exponent.
    pform->achDigit[0] = ach[0];
    std::memcpy(pform->achDigit + 1, ach + 2, 15);
    const char* pch = ach + 18;
    BOOL fNegative = *pch == '-';
    int iExp = 0;
    for (++pch; pch < res.ptr; ++pch) iExp = iExp * 10 + (*pch - '0');
    pform->iExp = fNegative ? -iExp : iExp;
}

// Five digits from the 16-digit form, half away from zero on d6 alone. A
// carry out of d1 leaves six digits, 100000, and one more in the exponent.
int ROUNDTO5(const SIXTEENDIGITS* pform, char* pchShown, int* piExpShown) {
    std::memcpy(pchShown, pform->achDigit, 5);
    *piExpShown = pform->iExp;
    if (pform->achDigit[5] < '5') return 5;

    int i = 4;
    while (i >= 0 && pchShown[i] == '9') pchShown[i--] = '0';
    if (i >= 0) {
        ++pchShown[i];
        return 5;
    }
    pchShown[0] = '1';
    pchShown[5] = '0';
    ++*piExpShown;
    return 6;
}

// Removes the zeros that end the digits after a point; the point stays.
char* TRIMZEROS(char* pchStart, char* pchEnd) {
    if (std::memchr(pchStart, '.', static_cast<size_t>(pchEnd - pchStart)) == nullptr) return pchEnd;
    while (pchEnd[-1] == '0') --pchEnd;
    return pchEnd;
}

char* LAYOUTFIXED(char* pch, const char* pchShown, int cShown, int iExp, int iExpShown) {
    const int cFraction = 4 - iExp;  // from the notation's exponent, before any carry
    char* pchStart = pch;
    if (iExpShown < 0) {
        *pch++ = '0';
        *pch++ = '.';
        std::memcpy(pch, pchShown, 5);
        pch += 5;
    } else {
        const int cInteger = iExpShown + 1;
        std::memcpy(pch, pchShown, static_cast<size_t>(cInteger));
        pch += cInteger;
        if (cFraction > 0) {
            *pch++ = '.';
            std::memcpy(pch, pchShown + cInteger, static_cast<size_t>(cShown - cInteger));
            pch += cShown - cInteger;
        }
    }
    return TRIMZEROS(pchStart, pch);
}

char* LAYOUTEXPONENT(char* pch, const char* pchShown, int iExpShown) {
    char* pchStart = pch;
    *pch++ = pchShown[0];
    *pch++ = '.';
    std::memcpy(pch, pchShown + 1, 4);
    pch = TRIMZEROS(pchStart, pch + 4);
    *pch++ = 'e';
    *pch++ = iExpShown < 0 ? '-' : '+';
    const int iMagnitude = iExpShown < 0 ? -iExpShown : iExpShown;  // at most 324
    *pch++ = static_cast<char>('0' + iMagnitude / 100);
    *pch++ = static_cast<char>('0' + iMagnitude / 10 % 10);
    *pch++ = static_cast<char>('0' + iMagnitude % 10);
    return pch;
}

BOOL ISBLANK(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
BOOL ISDIGIT(char ch) { return ch >= '0' && ch <= '9'; }

// Only this many significant digits of a typed number count.
constexpr int cKeptDigits = 18;
// Exponents beyond this give the same infinity or zero whatever the digits.
constexpr int64_t lExpLimit = 999;

}  // namespace

PSZ FORMATPARAM(double dValue, PSZ pszBuffer) {
    if (pszBuffer == nullptr) return nullptr;

    // 12 characters and the zero; the widest layout before trimming is
    // "-1.0000e+009".
    char achText[PARAMTEXTSIZE];
    char* pch = achText;
    if (dValue == 0.0 || std::isnan(dValue)) {
        // A NaN cannot come from a parameter; should one arrive it shows as
        // zero, which is also what that text reads back as.
        std::memcpy(pch, "0.", 2);
        pch += 2;
    } else {
        if (std::signbit(dValue)) *pch++ = '-';
        if (std::isinf(dValue)) {
            std::memcpy(pch, "1.#INF", 6);
            pch += 6;
        } else {
            SIXTEENDIGITS form;
            ROUNDTO16(std::fabs(dValue), &form);
            char achShown[6];
            int iExpShown;
            const int cShown = ROUNDTO5(&form, achShown, &iExpShown);
            if (form.iExp >= -1 && form.iExp <= 4)
                pch = LAYOUTFIXED(pch, achShown, cShown, form.iExp, iExpShown);
            else
                pch = LAYOUTEXPONENT(pch, achShown, iExpShown);
        }
    }
    *pch++ = '\0';
    std::memcpy(pszBuffer, achText, static_cast<size_t>(pch - achText));
    return pszBuffer;
}

double PARSEPARAM(PCSZ pszText) {
    if (pszText == nullptr) return 0.0;

    const char* pch = pszText;
    while (ISBLANK(*pch)) ++pch;

    BOOL fNegative = FALSE;
    if (*pch == '+' || *pch == '-') fNegative = *pch++ == '-';

    // The number is achDigit (cDigit significant digits, the first not 0)
    // times ten to the (lScale + exponent). Digits behind the kept ones are
    // dropped, not rounded.
    char achNumber[cKeptDigits + 8];
    int cDigit = 0;
    int64_t lScale = 0;
    BOOL fPoint = FALSE;
    for (;; ++pch) {
        if (*pch == '.' && !fPoint) {
            fPoint = TRUE;
            continue;
        }
        if (!ISDIGIT(*pch)) break;
        if (cDigit == 0 && *pch == '0') {
            if (fPoint) --lScale;
        } else if (cDigit < cKeptDigits) {
            achNumber[cDigit++] = *pch;
            if (fPoint) --lScale;
        } else if (!fPoint) {
            ++lScale;
        }
    }

    int64_t lExp = 0;
    if (*pch == 'e' || *pch == 'E' || *pch == 'd' || *pch == 'D') {
        ++pch;
        BOOL fExpNegative = FALSE;
        if (*pch == '+' || *pch == '-') fExpNegative = *pch++ == '-';
        for (; ISDIGIT(*pch); ++pch)
            if (lExp <= 1000000000) lExp = lExp * 10 + (*pch - '0');
        if (fExpNegative) lExp = -lExp;
    }

    // No non-zero digit: plus zero, whatever the sign and the exponent.
    if (cDigit == 0) return 0.0;

    int64_t lPower = lScale + lExp;
    if (lPower > lExpLimit) lPower = lExpLimit;
    if (lPower < -lExpLimit) lPower = -lExpLimit;

    char* pchEnd = achNumber + cDigit;
    *pchEnd++ = 'e';
    if (lPower < 0) {
        *pchEnd++ = '-';
        lPower = -lPower;
    }
    pchEnd = std::to_chars(pchEnd, achNumber + sizeof achNumber, static_cast<int>(lPower)).ptr;

    double dMagnitude = 0.0;
    std::from_chars_result res;
    {
        NearestRounding nearest;
        res = std::from_chars(achNumber, pchEnd, dMagnitude);
    }
    if (res.ec == std::errc::result_out_of_range) {
        // Out of range: an overflow if the number is 1 or more, else it
        // lies below half the smallest subnormal.
        const BOOL fOverflow = cDigit - 1 + lScale + lExp >= 0;
        dMagnitude = fOverflow ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return fNegative ? -dMagnitude : dMagnitude;
}
