// Doubles for the property tests: random bit patterns over the whole range
// (normal and subnormal, both signs), and values on and a few units in the
// last place around the places where the text changes shape: powers of ten
// (the notation), 9.99995 times a power of ten (the five-digit carry),
// 9.9999999999999995 times one (the 16-digit carry) and sixth-digit ties.
// The same seed gives the same values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace paramtext_test {

std::vector<double> SampleValues(uint64_t uSeed, size_t cRandom);

// Texts of the kind a user types or a dialog holds, random but from the
// number's grammar, with white space, junk behind and the odd long digit
// run or exponent; plus fully random bytes.
std::vector<std::string> SampleTexts(uint64_t uSeed, size_t cTexts);

}  // namespace paramtext_test
