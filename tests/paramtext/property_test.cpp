// FORMATPARAM and PARSEPARAM over a large sample of doubles: the text's
// shape, the number it shows (against the decimal model), and what it reads
// back as.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "decimal_model.h"
#include "dialogs/paramtext.h"
#include "sample_values.h"

namespace {

using paramtext_test::ModelText;

constexpr uint64_t uSeed = 0x5EED0F7E47ull;

class ParamTextSample : public testing::Test {
protected:
    static void SetUpTestSuite() { pValues = new std::vector<double>(paramtext_test::SampleValues(uSeed, 80000)); }
    static void TearDownTestSuite() {
        delete pValues;
        pValues = nullptr;
    }
    static const std::vector<double>& Values() { return *pValues; }

private:
    static std::vector<double>* pValues;
};
std::vector<double>* ParamTextSample::pValues = nullptr;

std::string Format(double dValue) {
    char ach[PARAMTEXTSIZE];
    return FORMATPARAM(dValue, ach);
}

bool SameBits(double d1, double d2) { return std::bit_cast<uint64_t>(d1) == std::bit_cast<uint64_t>(d2); }

// At most this many failures are reported per test; the count tells the rest.
constexpr int cReported = 10;

TEST_F(ParamTextSample, TextsAreShortAndOfTheAlphabet) {
    int cBad = 0;
    for (double dValue : Values()) {
        const std::string text = Format(dValue);
        const bool fGood = text.size() >= 2 && text.size() <= 12 &&
                           text.find_first_not_of("0123456789-+.e#INF") == std::string::npos;
        if (!fGood && ++cBad <= cReported) ADD_FAILURE() << "value " << dValue << " gives \"" << text << "\"";
    }
    EXPECT_EQ(cBad, 0);
}

TEST_F(ParamTextSample, ShowsTheFiveDigitRounding) {
    int cBad = 0;
    for (double dValue : Values()) {
        const std::string text = Format(dValue);
        const std::vector<ModelText> model = paramtext_test::ModelTexts(dValue);
        bool fMatch = false;
        for (const ModelText& m : model) fMatch = fMatch || m.text == text;
        if (!fMatch && ++cBad <= cReported) {
            ADD_FAILURE() << "value " << std::hexfloat << dValue << std::defaultfloat << " gives \"" << text
                          << "\", the model \"" << model[0].text << "\"";
        }
    }
    EXPECT_EQ(cBad, 0);
}

// Texts whose carry crossed a notation boundary read back as a number that
// is shown the other way.
bool CrossedNotation(const std::string& text) {
    const std::string magnitude = text[0] == '-' ? text.substr(1) : text;
    return magnitude == "100000" || magnitude == "10000." || magnitude == "1.e-001";
}

TEST_F(ParamTextSample, ReadsBackAsTheNearestDoubleToWhatItShows) {
    int cBad = 0;
    for (double dValue : Values()) {
        const std::string text = Format(dValue);
        const double dRead = PARSEPARAM(text.c_str());
        // strtod reads the shown number independently, correctly rounded.
        const double dNearest = std::strtod(text.c_str(), nullptr);
        if (!SameBits(dRead, dNearest) && ++cBad <= cReported)
            ADD_FAILURE() << "\"" << text << "\" reads as " << dRead << ", nearest " << dNearest;
    }
    EXPECT_EQ(cBad, 0);
}

TEST_F(ParamTextSample, TextOfTheReadBackValueIsTheSame) {
    int cBad = 0;
    for (double dValue : Values()) {
        const std::string text = Format(dValue);
        const double dRead = PARSEPARAM(text.c_str());
        // "1.7977e+308" lies above the largest double and reads as infinity.
        if (std::isinf(dRead)) {
            EXPECT_EQ(text.substr(text[0] == '-' ? 1 : 0), "1.7977e+308");
            continue;
        }
        // Below 10^-319 the subnormals lie further apart than a unit in the
        // fifth digit, so the double nearest to a text there (or to 1.e-319,
        // whose nearest double lies below it) need not show that text.
        if (paramtext_test::ShownExponent(text) <= -319) continue;

        const std::string again = Format(dRead);
        bool fGood = again == text;
        if (!fGood && CrossedNotation(text)) fGood = Format(PARSEPARAM(again.c_str())) == again;
        if (!fGood && ++cBad <= cReported)
            ADD_FAILURE() << "value " << dValue << ": \"" << text << "\" reads back as " << dRead << ", shown \"" << again << "\"";
    }
    EXPECT_EQ(cBad, 0);
}

// The three boundary carries are the only ones whose text changes on the
// way back, and they settle after one more round.
TEST(ParamTextRoundTrip, CarriesAcrossNotationsSettle) {
    struct Case {
        double dValue;
        const char* pszFirst;
        const char* pszSecond;
    };
    const Case aCase[] = {
        {99999.5, "100000", "1.e+005"},
        {9999.95, "10000.", "10000"},
        {0.0999996, "1.e-001", "0.1"},
        {-99999.5, "-100000", "-1.e+005"},
    };
    for (const Case& c : aCase) {
        SCOPED_TRACE(c.pszFirst);
        const std::string first = Format(c.dValue);
        EXPECT_EQ(first, c.pszFirst);
        const std::string second = Format(PARSEPARAM(first.c_str()));
        EXPECT_EQ(second, c.pszSecond);
        EXPECT_EQ(Format(PARSEPARAM(second.c_str())), second);
    }
}

TEST(ParamTextRoundTrip, InfinityReadsBackAsOne) {
    EXPECT_EQ(PARSEPARAM(Format(HUGE_VAL).c_str()), 1.0);
    EXPECT_EQ(PARSEPARAM(Format(-HUGE_VAL).c_str()), -1.0);
}

}  // namespace
