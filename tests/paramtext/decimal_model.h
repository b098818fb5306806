// An independent model of the parameter text of a finite non-zero double,
// built from the value's decimal expansion as printf gives it (41 correctly
// rounded significant digits) with plain string and integer arithmetic.
#pragma once

#include <string>
#include <vector>

namespace paramtext_test {

// One acceptable text of a value: the exponent X of its 16-digit form and
// the text. There are two where the 17th digit is a tie or close to one.
struct ModelText {
    int iExp16;
    std::string text;
};

std::vector<ModelText> ModelTexts(double dValue);

// The exponent, in the style of printf's %e, of the first digit of the
// number a text shows: "1.2346e+005" gives 5, "0.3" gives -1. Only for
// texts of finite non-zero values.
int ShownExponent(const std::string& text);

}  // namespace paramtext_test
