#include "sample_values.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace paramtext_test {
namespace {

// strtod of "<mantissa>e<k>", nearest rounding (the tests run in it).
double Decimal(const char* pszMantissa, int iExp) {
    char ach[64];
    std::snprintf(ach, sizeof ach, "%se%d", pszMantissa, iExp);
    return std::strtod(ach, nullptr);
}

// The value and its neighbours up to cUlps units in the last place away.
void AddNeighbourhood(std::vector<double>& values, double dCentre, int cUlps) {
    if (!std::isfinite(dCentre) || dCentre == 0.0) return;
    values.push_back(dCentre);
    double dUp = dCentre, dDown = dCentre;
    for (int i = 0; i < cUlps; ++i) {
        dUp = std::nextafter(dUp, HUGE_VAL);
        dDown = std::nextafter(dDown, 0.0);
        if (std::isfinite(dUp)) values.push_back(dUp);
        if (dDown != 0.0) values.push_back(dDown);
    }
}

}  // namespace

std::vector<double> SampleValues(uint64_t uSeed, size_t cRandom) {
    std::mt19937_64 rng(uSeed);
    std::vector<double> values;

    // Random bit patterns: every binary exponent equally likely.
    while (values.size() < cRandom) {
        const double d = std::bit_cast<double>(rng());
        if (std::isfinite(d) && d != 0.0) values.push_back(d);
    }
    // Subnormals get their own share; the pattern above hits them rarely.
    for (size_t i = 0; i < cRandom / 20; ++i) {
        const uint64_t uBits = (rng() & 0x000FFFFFFFFFFFFFull) | 1u;
        values.push_back(std::bit_cast<double>(uBits));
    }

    for (int k = -324; k <= 308; ++k) {
        AddNeighbourhood(values, Decimal("1", k), 3);
        AddNeighbourhood(values, Decimal("9.99995", k), 3);
        AddNeighbourhood(values, Decimal("9.9999499999999995", k), 2);
        AddNeighbourhood(values, Decimal("9.9999999999999995", k), 2);
        AddNeighbourhood(values, Decimal("9.999999999999999", k), 1);
        // A random five-digit number with a tie at the sixth digit.
        char ach[16];
        std::snprintf(ach, sizeof ach, "%05u5", static_cast<unsigned>(10000 + rng() % 90000));
        AddNeighbourhood(values, Decimal(ach, k - 5), 2);
    }
    AddNeighbourhood(values, std::bit_cast<double>(0x7FEFFFFFFFFFFFFFull), 4);  // largest
    AddNeighbourhood(values, std::bit_cast<double>(0x0010000000000000ull), 4);  // smallest normal
    AddNeighbourhood(values, std::bit_cast<double>(0x0000000000000001ull), 4);  // smallest subnormal

    // Both signs: flip half of everything at random.
    std::bernoulli_distribution flip(0.5);
    for (double& d : values)
        if (flip(rng)) d = -d;
    return values;
}

std::vector<std::string> SampleTexts(uint64_t uSeed, size_t cTexts) {
    std::mt19937_64 rng(uSeed);
    auto pick = [&](const char* pszFrom) { return pszFrom[rng() % std::char_traits<char>::length(pszFrom)]; };
    auto chance = [&](int iPercent) { return static_cast<int>(rng() % 100) < iPercent; };
    auto digits = [&](std::string& text, size_t cMax) {
        const size_t c = rng() % (cMax + 1);
        for (size_t i = 0; i < c; ++i) text += static_cast<char>('0' + rng() % 10);
    };

    std::vector<std::string> texts;
    while (texts.size() < cTexts) {
        std::string text;
        if (chance(10)) {
            // Any bytes at all, but no zero byte inside.
            const size_t c = rng() % 24;
            for (size_t i = 0; i < c; ++i) text += static_cast<char>(1 + rng() % 255);
            texts.push_back(text);
            continue;
        }
        while (chance(20)) text += pick(" \t\n\v\f\r");
        if (chance(40)) text += pick("+-");
        if (chance(30)) text.append(rng() % 25, '0');
        digits(text, chance(10) ? 40 : 8);
        if (chance(60)) text += '.';
        if (chance(30)) text.append(rng() % 25, '0');
        digits(text, chance(10) ? 30 : 8);
        if (chance(60)) {
            text += pick("eEdD");
            if (chance(60)) text += pick("+-");
            if (chance(5)) text.append(rng() % 30, '0');
            digits(text, chance(5) ? 12 : 3);
        }
        if (chance(40)) text += pick(".,#xe+- \x80\xA0\xFF");
        if (chance(20)) digits(text, 4);
        texts.push_back(text);
    }
    return texts;
}

}  // namespace paramtext_test
