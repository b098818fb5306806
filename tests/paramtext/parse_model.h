// An independent model of reading a parameter text, written for checking:
// it rewrites the number at the start of the text into the plain form
// strtod reads ("d" exponents become "e", digits after the 18th become 0,
// an exponent letter without digits goes) and lets glibc's strtod, a
// different correctly rounded conversion, find the double.
//
// Used by the unit tests and by the fuzzer; header-only so the fuzzer can be
// built from a few files without the rest of the tree.
#pragma once

#include <cfenv>
#include <cstdlib>
#include <string>

namespace paramtext_model {

inline bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }
inline bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The model's value of a text. The program never calls setlocale, so
// strtod reads "." as the decimal point.
inline double ModelParse(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;

    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];

    int cSignificant = 0;
    bool fPoint = false;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '.' && !fPoint) {
            fPoint = true;
            number += ch;
        } else if (IsDigit(ch)) {
            if (ch != '0' || cSignificant > 0) ++cSignificant;
            number += cSignificant > 18 ? '0' : ch;
        } else {
            break;
        }
    }
    if (cSignificant == 0) return 0.0;

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        ++i;
        std::string exponent = "e";
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
        bool fDigits = false;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            exponent += text[i];
            fDigits = true;
        }
        if (fDigits) number += exponent;
    }

    const int iMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double dValue = std::strtod(number.c_str(), nullptr);
    std::fesetround(iMode);
    return dValue;
}

}  // namespace paramtext_model
