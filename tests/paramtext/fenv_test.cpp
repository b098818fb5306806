// The conversions give the same results under every rounding mode, leave
// the caller's mode and exception flags alone, and run on several threads
// at once.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/paramtext.h"
#include "sample_values.h"

namespace {

struct Reference {
    std::vector<double> values;
    std::vector<std::string> valueTexts;  // FORMATPARAM of each value
    std::vector<std::string> texts;       // typed texts, and the value texts again
    std::vector<uint64_t> textValues;     // PARSEPARAM of each text, as bits
};

// Computed under round-to-nearest, the mode the tests start in.
Reference MakeReference() {
    Reference ref;
    ref.values = paramtext_test::SampleValues(77, 6000);
    for (double d : ref.values) {
        char ach[PARAMTEXTSIZE];
        ref.valueTexts.push_back(FORMATPARAM(d, ach));
    }
    ref.texts = paramtext_test::SampleTexts(78, 6000);
    ref.texts.insert(ref.texts.end(), ref.valueTexts.begin(), ref.valueTexts.end());
    for (const std::string& text : ref.texts) ref.textValues.push_back(std::bit_cast<uint64_t>(PARSEPARAM(text.c_str())));
    return ref;
}

const Reference& Ref() {
    static const Reference ref = MakeReference();
    return ref;
}

struct Mode {
    int iMode;
    const char* pszName;
};
const Mode aMode[] = {
    {FE_TONEAREST, "to nearest"},
    {FE_UPWARD, "upward"},
    {FE_DOWNWARD, "downward"},
    {FE_TOWARDZERO, "toward zero"},
};
// No flag raised, and every flag raised: both must come back unchanged.
const int aiFlags[] = {0, FE_ALL_EXCEPT};

// What one call left behind: its result and the environment after it.
struct Observed {
    bool fSameResult;
    int iModeAfter;
    int iFlagsAfter;
};

template <typename Call>
Observed Observe(int iMode, int iFlags, Call call) {
    std::fesetround(iMode);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(iFlags);
    const bool fSame = call();
    const Observed obs = {fSame, std::fegetround(), std::fetestexcept(FE_ALL_EXCEPT)};
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
    return obs;
}

TEST(ParamTextEnvironment, FormatIsTheSameInEveryModeAndLeavesTheEnvironment) {
    const Reference& ref = Ref();
    for (const Mode& mode : aMode) {
        for (int iFlags : aiFlags) {
            SCOPED_TRACE(testing::Message() << "mode " << mode.pszName << ", flags " << iFlags);
            int cBad = 0;
            for (size_t i = 0; i < ref.values.size(); ++i) {
                char ach[PARAMTEXTSIZE];
                const Observed obs = Observe(mode.iMode, iFlags, [&] {
                    FORMATPARAM(ref.values[i], ach);
                    return ref.valueTexts[i] == ach;
                });
                const bool fGood = obs.fSameResult && obs.iModeAfter == mode.iMode && obs.iFlagsAfter == iFlags;
                if (!fGood && ++cBad <= 5)
                    ADD_FAILURE() << "value " << ref.values[i] << ": \"" << ach << "\", mode after " << obs.iModeAfter
                                  << ", flags after " << obs.iFlagsAfter;
            }
            EXPECT_EQ(cBad, 0);
        }
    }
}

TEST(ParamTextEnvironment, ParseIsTheSameInEveryModeAndLeavesTheEnvironment) {
    const Reference& ref = Ref();
    for (const Mode& mode : aMode) {
        for (int iFlags : aiFlags) {
            SCOPED_TRACE(testing::Message() << "mode " << mode.pszName << ", flags " << iFlags);
            int cBad = 0;
            for (size_t i = 0; i < ref.texts.size(); ++i) {
                const Observed obs = Observe(mode.iMode, iFlags, [&] {
                    return std::bit_cast<uint64_t>(PARSEPARAM(ref.texts[i].c_str())) == ref.textValues[i];
                });
                const bool fGood = obs.fSameResult && obs.iModeAfter == mode.iMode && obs.iFlagsAfter == iFlags;
                if (!fGood && ++cBad <= 5)
                    ADD_FAILURE() << "text \"" << ref.texts[i] << "\": same " << obs.fSameResult << ", mode after "
                                  << obs.iModeAfter << ", flags after " << obs.iFlagsAfter;
            }
            EXPECT_EQ(cBad, 0);
        }
    }
}

// Each thread has its own floating-point environment; four threads, one
// per rounding mode, convert the whole sample at the same time.
TEST(ParamTextEnvironment, ThreadsConvertAtOnce) {
    const Reference& ref = Ref();
    std::vector<int> acBad(std::size(aMode), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::size(aMode); ++t) {
        threads.emplace_back([&ref, &acBad, t] {
            std::fesetround(aMode[t].iMode);
            for (int iPass = 0; iPass < 2; ++iPass) {
                for (size_t i = 0; i < ref.values.size(); ++i) {
                    char ach[PARAMTEXTSIZE];
                    if (ref.valueTexts[i] != FORMATPARAM(ref.values[i], ach)) ++acBad[t];
                }
                for (size_t i = 0; i < ref.texts.size(); ++i)
                    if (std::bit_cast<uint64_t>(PARSEPARAM(ref.texts[i].c_str())) != ref.textValues[i]) ++acBad[t];
            }
            if (std::fegetround() != aMode[t].iMode) ++acBad[t];
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < std::size(aMode); ++t) EXPECT_EQ(acBad[t], 0) << "thread rounding " << aMode[t].pszName;
}

}  // namespace
