// The soft type's answers on a fixed set of draws, folded into one hash per
// operation and held against the hashes of the x87's answers recorded here.
// On x86 the hardware gives these hashes too; on a CPU without an x87 this
// is how the soft type shows it computes there what it computes on x86.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/x87/results.h"

namespace x87test {
namespace {

constexpr uint64_t kDraws = 20000;

struct KnownAnswer {
    Op op;
    uint64_t hash;  // of the x87's results
};

// FNV-1a over the bits of every result.
class ResultHash {
public:
    void add(const Result& r) {
        unsigned char bytes[10];
        std::memcpy(bytes, &r.low, 8);
        std::memcpy(bytes + 8, &r.high, 2);
        for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3;
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325;
};

template <class Evaluate>
uint64_t HashOf(Op op, Evaluate evaluate) {
    OperandDraws draws(1000 + static_cast<uint64_t>(op));
    ResultHash hash;
    for (uint64_t n = 0; n < kDraws; ++n) hash.add(evaluate(op, draws.draw(op)));
    return hash.value();
}

const KnownAnswer kKnownAnswers[] = {
    {Op::Add, 0xf837a8ce26ef09eb},        {Op::Subtract, 0x8ed28d6b36fe724f}, {Op::Multiply, 0xff42c6db25465145},
    {Op::Divide, 0x7df6372b81f3a79a},     {Op::Compare, 0x513b5aca8a118379},  {Op::FromDouble, 0x510dcd243d0e68be},
    {Op::ToDouble, 0x938b9d462a0ab5cb},   {Op::ToInt64, 0x200bc7a7838946f7}, {Op::FromInt64, 0x8ed8760e208d7c7d},
};

class KnownAnswers : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(KnownAnswers, SoftTypeGivesTheX87sResults) {
    const KnownAnswer& k = GetParam();
    EXPECT_EQ(HashOf(k.op, SoftResult), k.hash) << std::hex << "0x" << HashOf(k.op, SoftResult);
#if EXTENDED_IS_X87
    EXPECT_EQ(HashOf(k.op, HardwareResult), k.hash) << "the recorded hash is not the x87's";
#endif
}

INSTANTIATE_TEST_SUITE_P(Ops, KnownAnswers, ::testing::ValuesIn(kKnownAnswers), [](const ::testing::TestParamInfo<KnownAnswer>& p) {
    return CaseName(p.param.op);
});

}  // namespace
}  // namespace x87test
