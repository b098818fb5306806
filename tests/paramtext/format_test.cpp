// FORMATPARAM on chosen values: the dialogs' initial values, the notation
// and carry boundaries, the longest texts and the extremes of the range.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "dialogs/paramtext.h"

namespace {

// Built from their bits: the compiler folds these under -frounding-math,
// which it does not do for the <cfloat> macros of inexact literals.
constexpr double dLargest = std::bit_cast<double>(uint64_t{0x7FEFFFFFFFFFFFFF});
constexpr double dSmallest = std::bit_cast<double>(uint64_t{1});

struct FormatCase {
    double dValue;
    const char* pszText;
};

std::string Format(double dValue) {
    char ach[PARAMTEXTSIZE];
    return FORMATPARAM(dValue, ach);
}

void ExpectTexts(const FormatCase* pCase, size_t cCase) {
    for (size_t i = 0; i < cCase; ++i) {
        SCOPED_TRACE(testing::Message() << "value " << pCase[i].dValue);
        EXPECT_EQ(Format(pCase[i].dValue), pCase[i].pszText);
    }
}

TEST(FormatParam, ChosenValues) {
    const FormatCase aCase[] = {
        {1.0, "1."},
        {0.3, "0.3"},
        {0.0, "0."},
        {-0.0, "0."},
        {10.0, "10."},
        {1.4, "1.4"},
        {1.3, "1.3"},
        {-1.0, "-1."},
        {0.1, "0.1"},
        {0.05, "5.e-002"},
        {0.0999996, "1.e-001"},
        {0.123455, "0.12346"},  // stored slightly below; the 16 digits round up first
        {1.03125, "1.0313"},
        {12344.5, "12345"},
        {99999.5, "100000"},
        {100000.0, "1.e+005"},
        {123456.0, "1.2346e+005"},
        {112500.0, "1.125e+005"},
        {-1234500000.0, "-1.2345e+009"},
        {-0.000012346, "-1.2346e-005"},
        {1e-300, "1.e-300"},
        {dLargest, "1.7977e+308"},
        {dSmallest, "4.9407e-324"},
        {HUGE_VAL, "1.#INF"},
        {-HUGE_VAL, "-1.#INF"},
    };
    ExpectTexts(aCase, std::size(aCase));
}

TEST(FormatParam, NotationByExponent) {
    const FormatCase aCase[] = {
        {0.05, "5.e-002"},          // X = -2: exponent
        {0.3, "0.3"},               // -1: "0." and five digits
        {0.012345, "1.2345e-002"},  // -2 again, all five digits
        {0.12345, "0.12345"},
        {1.4, "1.4"},               // 0
        {10.0, "10."},              // 1
        {123.25, "123.25"},         // 2
        {1234.0, "1234."},          // 3
        {12345.0, "12345"},         // 4: no point
        {50000.0, "50000"},         // zeros stay where there is no point
        {123456.0, "1.2346e+005"},  // 5: exponent
        {1.25e9, "1.25e+009"},
        {1e100, "1.e+100"},
        {-2.5e-10, "-2.5e-010"},
    };
    ExpectTexts(aCase, std::size(aCase));
}

TEST(FormatParam, CarryKeepsTheNotation) {
    const FormatCase aCase[] = {
        {9.99996, "10."},
        {9999.95, "10000."},  // the point of X = 3 stays
        {10000.0, "10000"},
        {99999.5, "100000"},
        {0.999996, "1."},
        {0.00999996, "1.e-002"},
        {0.0999996, "1.e-001"},
        {9.99996e200, "1.e+201"},
        {-99999.5, "-100000"},
        {99999.4, "99999"},
    };
    ExpectTexts(aCase, std::size(aCase));
}

// The 16-digit form is rounded first and only its sixth digit decides: a
// value stored just below a five-digit tie still rounds up once its 16
// digits reach the tie, and goes down when they stay below it.
TEST(FormatParam, SixteenDigitsRoundFirst) {
    const FormatCase aCase[] = {
        {2.00005, "2.0001"},               // 2.00004999999999988...: 16 digits 2.000050000000000
        {7.00005, "7.0001"},
        {1.2344499999999999, "1.2345"},    // 1.23444999999999982...: 16 digits 1.234450000000000
        {1.234449999999999, "1.2344"},     // 16 digits 1.234449999999999
        {99999.49999999999, "99999"},      // 16 digits 99999.49999999999
        {99999.99999999999, "100000"},     // 16 digits 99999.99999999999: fixed, then the carry
        {0.09999999999999999, "1.e-001"},  // 16 digits 0.09999999999999999: exponent, then the carry
        {1e-305, "1.e-305"},               // below 10^-305, but its 16 digits are 1.000000000000000
    };
    ExpectTexts(aCase, std::size(aCase));
}

TEST(FormatParam, WritesNoMoreThanTheTextAndReturnsTheBuffer) {
    const double adValue[] = {0.0, 1.0, -1234500000.0, -0.000012346, -HUGE_VAL, 99999.5, -dSmallest};
    for (double dValue : adValue) {
        SCOPED_TRACE(testing::Message() << "value " << dValue);
        char ach[32];
        std::memset(ach, '@', sizeof ach);
        ASSERT_EQ(FORMATPARAM(dValue, ach), ach);
        const size_t cch = std::strlen(ach);
        EXPECT_LE(cch + 1, size_t{PARAMTEXTSIZE});
        for (size_t i = cch + 1; i < sizeof ach; ++i) EXPECT_EQ(ach[i], '@') << "byte " << i;
    }
}

TEST(FormatParam, NoBufferGivesNoText) { EXPECT_EQ(FORMATPARAM(1.0, nullptr), nullptr); }

TEST(FormatParam, NotANumberShowsAsZero) {
    EXPECT_EQ(Format(std::nan("")), "0.");
    EXPECT_EQ(Format(-std::nan("")), "0.");
}

}  // namespace
