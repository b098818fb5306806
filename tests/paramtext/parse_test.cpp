// PARSEPARAM on chosen texts, and on random texts against the independent
// model.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/paramtext.h"
#include "parse_model.h"
#include "sample_values.h"

namespace {

// Built from their bits: the compiler folds these under -frounding-math,
// which it does not do for the <cfloat> macros of inexact literals.
constexpr double dLargest = std::bit_cast<double>(uint64_t{0x7FEFFFFFFFFFFFFF});
constexpr double dSmallest = std::bit_cast<double>(uint64_t{1});

struct ParseCase {
    const char* pszText;
    double dValue;
};

// Compares the bits, so the sign of a zero counts.
void ExpectValues(const ParseCase* pCase, size_t cCase) {
    for (size_t i = 0; i < cCase; ++i) {
        SCOPED_TRACE(testing::Message() << "text \"" << pCase[i].pszText << "\"");
        const double dGot = PARSEPARAM(pCase[i].pszText);
        EXPECT_EQ(std::bit_cast<uint64_t>(dGot), std::bit_cast<uint64_t>(pCase[i].dValue))
            << "got " << dGot << ", expected " << pCase[i].dValue;
    }
}

TEST(ParseParam, ChosenTexts) {
    const ParseCase aCase[] = {
        {"1.", 1.0},
        {"10.", 10.0},
        {"0.3", 0.3},
        {"  12.5xyz", 12.5},
        {"\t\t12.5xyz", 12.5},
        {"1.2.3", 1.2},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"+5", 5.0},
        {"1E2", 100.0},
        {"1d5", 100000.0},
        {"1D-2", 0.01},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1e-", 1.0},
        {"1,5", 1.0},
        {"5-", 5.0},
        {"", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"e5", 0.0},
        {"0x10", 0.0},
        {"- 5", 0.0},
        {"--5", 0.0},
        {"-0", 0.0},
        {"1e999", HUGE_VAL},
        {"2e308", HUGE_VAL},
        {"-1e999", -HUGE_VAL},
        {"1e-310", std::strtod("1e-310", nullptr)},
        {"-1e-400", -0.0},
        {"1.0000000000000001110224", 1.0},
        {"1.#INF", 1.0},
        {"-1.#INF", -1.0},
        {"1.2346e+0", 1.2346},
    };
    ExpectValues(aCase, std::size(aCase));
}

TEST(ParseParam, WhiteSpaceIsOnlyTabToCarriageReturnAndSpace) {
    const ParseCase aCase[] = {
        {"\t\n\v\f\r 7", 7.0},
        {"\x08" "7", 0.0},   // backspace is no white space
        {"\x0E" "7", 0.0},
        {"\xA0" "7", 0.0},   // nor is the no-break space of code page 850
        {"\xFF" "7", 0.0},
        {"7 5", 7.0},        // white space ends a number
        {"- 7", 0.0},
        {"7e 5", 7.0},
    };
    ExpectValues(aCase, std::size(aCase));
}

TEST(ParseParam, ZeroMantissaGivesPlusZero) {
    const ParseCase aCase[] = {
        {"0", 0.0},     {"-0.000", 0.0}, {"-0e999", 0.0}, {"-.e5", 0.0},
        {"000.000e-5", 0.0}, {"-e", 0.0}, {"+.", 0.0},
    };
    ExpectValues(aCase, std::size(aCase));
}

// Only 18 significant digits count; the rest are dropped, never rounded.
TEST(ParseParam, EighteenDigitCut) {
    const ParseCase aCase[] = {
        // 1 + half an ulp is 1.00000000000000011102230246...: cut below it.
        {"1.00000000000000011102230246251565404", 1.0},
        // 18 digits that already lie above the midpoint.
        {"1.00000000000000012", 1.0000000000000002},
        // Leading zeros are not significant, on either side of the point.
        {"000000000001.0000000000000001110224", 1.0},
        {"0.0000100000000000000011102230246", std::strtod("1.00000000000000011e-5", nullptr)},
        {"1234567890.12345678999999", std::strtod("1234567890.12345678", nullptr)},
        // Digits dropped before the point still count as places.
        {"123456789012345678999", 123456789012345678000.0},
        {"-123456789012345678999e-21", -0.123456789012345678},
    };
    ExpectValues(aCase, std::size(aCase));
}

// The edges of the range: half an ulp above the largest double and half of
// the smallest subnormal, each approached with 18 digits from both sides.
TEST(ParseParam, OverflowAndUnderflowEdges) {
    const ParseCase aCase[] = {
        {"1.79769313486231580e308", dLargest},  // 2^1024 - 2^970 is 1.797693134862315807937...e308
        {"1.79769313486231581e308", HUGE_VAL},
        {"-1.79769313486231581e308", -HUGE_VAL},
        {"1.797693134862315807999e308", dLargest},  // above the midpoint only in the 19th digit
        {"2.47032822920623273e-324", dSmallest},   // half of it is 2.470328229206232720882...e-324
        {"2.47032822920623272e-324", 0.0},
        {"-2.47032822920623272e-324", -0.0},
        {"-2.47032822920623273e-324", -dSmallest},
        {"1e400", HUGE_VAL},
        {"1e-1000", 0.0},
        {"-1e-1000", -0.0},
        // Exponents of any length.
        {"1e99999999999999999999999999", HUGE_VAL},
        {"1e-99999999999999999999999999", 0.0},
        {"1e000000000000000000000000000000000002", 100.0},
    };
    ExpectValues(aCase, std::size(aCase));
}

TEST(ParseParam, NoTextReadsAsZero) {
    const double d = PARSEPARAM(nullptr);
    EXPECT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(0.0));
}

// Longer than any caller passes: still a number, whatever its length.
TEST(ParseParam, LongTextsStillRead) {
    const std::string ones(500, '1');
    EXPECT_EQ(PARSEPARAM(("  " + ones).c_str()), std::strtod(("111111111111111111e" + std::to_string(500 - 18)).c_str(), nullptr));
    EXPECT_EQ(PARSEPARAM(("0." + std::string(400, '0') + "5e401").c_str()), 5.0);
    EXPECT_EQ(PARSEPARAM((std::string(300, ' ') + "2.5").c_str()), 2.5);
    // A far exponent brings a long mantissa back.
    EXPECT_EQ(PARSEPARAM(("0." + std::string(80, '0') + "1e81").c_str()), 1.0);
    EXPECT_EQ(PARSEPARAM(("1" + std::string(81, '0') + "e-80").c_str()), 10.0);
}

TEST(ParseParam, AgreesWithTheModelOnRandomTexts) {
    const std::vector<std::string> texts = paramtext_test::SampleTexts(20240611, 60000);
    int cMismatch = 0;
    for (const std::string& text : texts) {
        const double dGot = PARSEPARAM(text.c_str());
        const double dModel = paramtext_model::ModelParse(text);
        if (std::bit_cast<uint64_t>(dGot) != std::bit_cast<uint64_t>(dModel) && ++cMismatch <= 10)
            ADD_FAILURE() << "text \"" << text << "\": got " << dGot << ", model " << dModel;
    }
    EXPECT_EQ(cMismatch, 0);
}

}  // namespace
