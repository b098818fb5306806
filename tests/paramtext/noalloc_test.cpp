// Neither conversion touches the heap, whatever the value or text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "dialogs/paramtext.h"
#include "sample_values.h"

namespace {

// The counter itself must see an allocation, or its zero below means
// nothing.
TEST(ParamTextHeap, CounterSeesAllocations) {
    alloc_counter::Arm();
    // The volatile pointers keep the compiler from dropping the unused allocations.
    void* volatile p = std::malloc(16);
    std::free(p);
    int* volatile pInt = new int(7);
    delete pInt;
    // One from malloc and one from new, which ends in malloc; the two frees do not count.
    EXPECT_EQ(alloc_counter::Disarm(), 2);
}

TEST(ParamTextHeap, ConversionsAllocateNothing) {
    const std::vector<double> values = paramtext_test::SampleValues(91, 3000);
    std::vector<std::string> texts = paramtext_test::SampleTexts(92, 3000);
    // Extreme texts: a long mantissa with a huge negative exponent, a digit behind 98 zeros, and a
    // value just past the largest double.
    texts.push_back(std::string(100, '7') + "e-999999");
    texts.push_back("0." + std::string(98, '0') + "1");
    texts.push_back(" 1.79769313486231581e308");

    // Room for all results is made before Arm, since a vector growing inside the counted stretch
    // would be counted too.
    std::vector<char> buffer(values.size() * PARAMTEXTSIZE);
    std::vector<double> results(texts.size());

    alloc_counter::Arm();
    for (size_t i = 0; i < values.size(); ++i) FORMATPARAM(values[i], &buffer[i * PARAMTEXTSIZE]);
    FORMATPARAM(HUGE_VAL, &buffer[0]);
    FORMATPARAM(0.0, &buffer[0]);
    for (size_t i = 0; i < texts.size(); ++i) results[i] = PARSEPARAM(texts[i].c_str());
    // Disarmed before the check, so that nothing the test framework allocates is counted.
    const long cAllocations = alloc_counter::Disarm();

    EXPECT_EQ(cAllocations, 0);
}

}  // namespace
