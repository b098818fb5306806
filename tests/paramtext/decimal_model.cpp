#include "decimal_model.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace paramtext_test {
namespace {

// Adds one to the last digit of a digit string; false if it carried out
// of the first digit (the string is then all zeros).
bool Increment(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

std::string TrimTrailingZeros(std::string fraction) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction;
}

// Lays out five (or, after a carry, six) digits standing for
// digits * 10^(iExpShown - (digits.size() - 1)).
std::string Layout(bool fNegative, int iExp16, const std::string& digits, int iExpShown) {
    std::string text = fNegative ? "-" : "";
    if (iExp16 >= -1 && iExp16 <= 4) {
        // The digits, read as an integer, are the value scaled by
        // 10^(4 - X): split them by integer division.
        const int cFraction = 4 - iExp16;
        long long lScaled = std::atoll(digits.c_str());
        long long lUnit = 1;
        for (int i = 0; i < cFraction; ++i) lUnit *= 10;
        text += std::to_string(lScaled / lUnit);
        if (cFraction > 0) {
            std::string fraction = std::to_string(lScaled % lUnit);
            fraction.insert(0, static_cast<size_t>(cFraction) - fraction.size(), '0');
            text += '.';
            text += TrimTrailingZeros(fraction);
        }
        return text;
    }
    char achExp[16];
    std::snprintf(achExp, sizeof achExp, "e%c%03d", iExpShown < 0 ? '-' : '+', std::abs(iExpShown));
    return text + digits.substr(0, 1) + "." + TrimTrailingZeros(digits.substr(1, 4)) + achExp;
}

}  // namespace

std::vector<ModelText> ModelTexts(double dValue) {
    // glibc's printf is exact but honours the rounding mode.
    const int iMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    char ach[64];
    std::snprintf(ach, sizeof ach, "%.40e", std::fabs(dValue));
    std::fesetround(iMode);

    // "d.ddd...e+XX": 41 digits, then the exponent.
    const std::string text = ach;
    const size_t iE = text.find('e');
    const std::string all = text.substr(0, 1) + text.substr(2, iE - 2);
    const int iExp = std::atoi(text.c_str() + iE + 1);

    const std::string tail = all.substr(16, 10);
    const bool fNearTie = tail == "5000000000" || tail == "4999999999";
    std::vector<bool> roundUp;
    if (fNearTie) {
        roundUp = {false, true};
    } else {
        roundUp = {all[16] >= '5'};
    }

    std::vector<ModelText> result;
    for (bool fUp : roundUp) {
        std::string d16 = all.substr(0, 16);
        int iExp16 = iExp;
        if (fUp && !Increment(d16)) {
            d16 = "1" + std::string(15, '0');
            ++iExp16;
        }
        std::string d5 = d16.substr(0, 5);
        int iExpShown = iExp16;
        if (d16[5] >= '5' && !Increment(d5)) {
            d5 = "100000";
            ++iExpShown;
        }
        result.push_back({iExp16, Layout(std::signbit(dValue), iExp16, d5, iExpShown)});
    }
    return result;
}

int ShownExponent(const std::string& text) {
    const size_t iE = text.find('e');
    if (iE != std::string::npos) return std::atoi(text.c_str() + iE + 1);
    // Fixed notation: count the integer digits, or the zeros behind "0.".
    size_t i = text[0] == '-' ? 1 : 0;
    if (text[i] != '0') {
        int cInteger = 0;
        while (i < text.size() && text[i] != '.') ++cInteger, ++i;
        return cInteger - 1;
    }
    i += 2;
    int iExp = -1;
    while (i < text.size() && text[i] == '0') --iExp, ++i;
    return iExp;
}

}  // namespace paramtext_test
