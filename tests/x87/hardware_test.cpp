// The soft double-extended type against the x87 itself: every operation on
// many drawn operands, every bit of every result the same. The test command
// runs a short sample; scripts/x87-proof.sh runs 10 million a operation.
//
//   VORTANE_X87_PAIRS  draws per operation (default 200000)
//   VORTANE_X87_SEED   seed of the draws (default 1)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "tests/x87/results.h"

namespace x87test {
namespace {

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// How many results fell into the corners the draws aim at, so a run shows
// that they were reached.
struct Corners {
    uint64_t subnormal = 0, overflow = 0, underflow = 0, cancellation = 0, tie = 0, nan = 0;

    void count(Op op, const Draw& d, const Result& r) {
        if (op == Op::ToDouble) {
            // A normal double's rounding tie: the 11 bits dropped are 100...0.
            const int e = ExponentOf(d.a);
            if (e > 16383 - 1022 && e < 16383 + 1024 && (d.a.significand() & 0x7ff) == 0x400) tie++;
            return;
        }
        if (op != Op::Add && op != Op::Subtract && op != Op::Multiply && op != Op::Divide) return;
        const int e = r.high & 0x7fff;
        const bool finite = Finite(d.a) && Finite(d.b), nonzero = !Zero(d.a) && !Zero(d.b);
        if (e == 0x7fff && (r.low << 1) != 0) nan++;
        if (e == 0 && r.low != 0) subnormal++;
        if (e == 0x7fff && (r.low << 1) == 0 && finite) overflow++;
        if (e == 0 && r.low == 0 && finite && nonzero) underflow++;
        if ((op == Op::Add || op == Op::Subtract) && finite && r.low != 0 &&
            e + 32 < std::max(ExponentOf(d.a), ExponentOf(d.b)))
            cancellation++;
        if ((op == Op::Add || op == Op::Subtract) && finite && nonzero && ExponentOf(d.a) > 0 && ExponentOf(d.b) > 0) {
            // The smaller exactly half a unit in the last place of the
            // larger.
            const int ea = ExponentOf(d.a), eb = ExponentOf(d.b);
            const SoftExtended small = ea > eb ? d.b : d.a;
            if (std::abs(ea - eb) == 64 && small.significand() == uint64_t{1} << 63) tie++;
        }
        if (op == Op::Multiply && finite && nonzero && e > 0 && e < 0x7fff && ExponentOf(d.a) > 0 && ExponentOf(d.b) > 0) {
            // Normal operands and result: a tie when the bits below the
            // 64 kept are exactly one half.
            const unsigned __int128 p = static_cast<unsigned __int128>(d.a.significand()) * d.b.significand();
            const int below = (p >> 127) != 0 ? 64 : 63;
            const unsigned __int128 rest = p & ((static_cast<unsigned __int128>(1) << below) - 1);
            if (rest == static_cast<unsigned __int128>(1) << (below - 1)) tie++;
        }
    }

private:
    static int ExponentOf(SoftExtended v) { return v.signExponent() & 0x7fff; }
    static bool Finite(SoftExtended v) { return ExponentOf(v) != 0x7fff; }
    static bool Zero(SoftExtended v) { return ExponentOf(v) == 0 && v.significand() == 0; }
};

class AgainstTheX87 : public ::testing::TestWithParam<Op> {};

TEST_P(AgainstTheX87, EveryBitOfEveryResult) {
    const Op op = GetParam();
    const uint64_t pairs = FromEnvironment("VORTANE_X87_PAIRS", 200000);
    const uint64_t seed = FromEnvironment("VORTANE_X87_SEED", 1);
    OperandDraws draws(seed * 31 + static_cast<uint64_t>(op));
    uint64_t differences = 0;
    Corners corners;
    for (uint64_t n = 0; n < pairs; ++n) {
        const Draw d = draws.draw(op);
        const Result soft = SoftResult(op, d), hardware = HardwareResult(op, d);
        corners.count(op, d, hardware);
        if (soft == hardware) continue;
        if (++differences <= 5)
            ADD_FAILURE() << DrawText{op, d} << ": soft " << Hex{soft} << ", x87 " << Hex{hardware};
    }
    std::string reached;
    for (const auto& [count, what] : {std::pair{corners.subnormal, "subnormal"}, {corners.overflow, "overflowed"},
                                      {corners.underflow, "underflowed to 0"},
                                      {corners.cancellation, "cancelled by 32 bits or more"},
                                      {corners.tie, "exact ties"}, {corners.nan, "NaN"}})
        if (count != 0) reached += (reached.empty() ? "; results " : ", ") + std::to_string(count) + " " + what;
    std::printf("%s: %llu draws, %llu differences%s\n", OpName(op), static_cast<unsigned long long>(pairs),
                static_cast<unsigned long long>(differences), reached.c_str());
    EXPECT_EQ(differences, 0u);
}

INSTANTIATE_TEST_SUITE_P(Ops, AgainstTheX87, ::testing::ValuesIn(kOps), [](const ::testing::TestParamInfo<Op>& p) {
    return CaseName(p.param);
});

}  // namespace
}  // namespace x87test
