// libFuzzer target for PARSEPARAM: any text gives the model's value, under
// every rounding mode, with the floating-point environment left alone; and
// the value's own text has the right shape and reads back as the double
// nearest to what it shows.
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/paramtext.h"
#include "tests/paramtext/parse_model.h"

namespace {

uint64_t Bits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

[[noreturn]] void Fail(const std::string& text, const char* pszWhat, double dGot, double dWant) {
    std::fprintf(stderr, "\"%s\" %s: got %a, want %a\n", text.c_str(), pszWhat, dGot, dWant);
    std::abort();
}

const int aiMode[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, size_t cbData) {
    // The text ends at its first zero byte, as a C string would. It goes
    // into a block of exactly its size so that reading past the zero is
    // caught.
    const char* pchData = reinterpret_cast<const char*>(pbData);
    const std::string text(pchData, strnlen(pchData, cbData));
    char* pszText = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(pszText, text.c_str(), text.size() + 1);

    const double dModel = paramtext_model::ModelParse(text);
    const double dGot = PARSEPARAM(pszText);
    if (Bits(dGot) != Bits(dModel)) Fail(text, "differs from the model", dGot, dModel);

    for (int iMode : aiMode) {
        std::fesetround(iMode);
        std::feclearexcept(FE_ALL_EXCEPT);
        const double dThere = PARSEPARAM(pszText);
        const int iModeAfter = std::fegetround();
        const int iFlagsAfter = std::fetestexcept(FE_ALL_EXCEPT);
        std::fesetround(FE_TONEAREST);
        if (Bits(dThere) != Bits(dGot)) Fail(text, "changes with the rounding mode", dThere, dGot);
        if (iModeAfter != iMode || iFlagsAfter != 0) Fail(text, "changed the environment", dThere, dGot);
    }
    std::free(pszText);

    char achText[PARAMTEXTSIZE + 8];
    std::memset(achText, '@', sizeof achText);
    FORMATPARAM(dGot, achText);
    const size_t cch = strnlen(achText, sizeof achText);
    if (cch < 2 || cch > 12 || std::strspn(achText, "0123456789-+.e#INF") != cch)
        Fail(achText, "has a bad text", dGot, dGot);
    for (size_t i = cch + 1; i < sizeof achText; ++i)
        if (achText[i] != '@') Fail(achText, "wrote past its text", dGot, dGot);
    const double dBack = PARSEPARAM(achText);
    if (std::strchr(achText, '#') == nullptr && Bits(dBack) != Bits(std::strtod(achText, nullptr)))
        Fail(achText, "does not read back as its nearest double", dBack, std::strtod(achText, nullptr));
    return 0;
}
