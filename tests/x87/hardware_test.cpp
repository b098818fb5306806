// The soft double-extended type against the x87 itself: every operation on
// many drawn operands, every bit of every result the same. The test command
// runs a short sample; scripts/x87-proof.sh runs 10 million a operation.
//
//   VORTANE_X87_PAIRS  draws per operation (default 200000)
//   VORTANE_X87_SEED   seed of the draws (default 1)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/x87/results.h"

namespace x87test {
namespace {

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

class AgainstTheX87 : public ::testing::TestWithParam<Op> {};

TEST_P(AgainstTheX87, EveryBitOfEveryResult) {
    const Op op = GetParam();
    const uint64_t pairs = FromEnvironment("VORTANE_X87_PAIRS", 200000);
    const uint64_t seed = FromEnvironment("VORTANE_X87_SEED", 1);
    OperandDraws draws(seed * 31 + static_cast<uint64_t>(op));
    uint64_t differences = 0;
    for (uint64_t n = 0; n < pairs; ++n) {
        const Draw d = draws.draw(op);
        const Result soft = SoftResult(op, d), hardware = HardwareResult(op, d);
        if (soft == hardware) continue;
        if (++differences <= 5)
            ADD_FAILURE() << DrawText{op, d} << ": soft " << Hex{soft} << ", x87 " << Hex{hardware};
    }
    std::printf("%s: %llu draws, %llu differences\n", OpName(op), static_cast<unsigned long long>(pairs),
                static_cast<unsigned long long>(differences));
    EXPECT_EQ(differences, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ops, AgainstTheX87, ::testing::ValuesIn(kOps), [](const ::testing::TestParamInfo<Op>& p) {
    return CaseName(p.param);
});

}  // namespace
}  // namespace x87test
