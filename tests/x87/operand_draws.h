// Operands for holding the soft double-extended type against the x87:
// drawn at random, but aimed at the corners where an implementation goes
// wrong (cancellation, subnormal results, underflow and overflow, exact ties
// of the rounding, zeros, infinities and NaNs). The draws depend only on the
// seed, the same on every CPU.
#pragma once

#include <cstdint>
#include <random>

#include "draw/x87/softextended.h"

namespace x87test {

using x87::SoftExtended;

enum class Op { Add, Subtract, Multiply, Divide, Compare, FromDouble, ToDouble, ToInt64, FromInt64 };
inline constexpr Op kOps[] = {Op::Add,        Op::Subtract, Op::Multiply, Op::Divide,   Op::Compare,
                              Op::FromDouble, Op::ToDouble, Op::ToInt64,  Op::FromInt64};
const char* OpName(Op op);

// The operands of one operation: a and b for the arithmetic and the
// comparison, a alone for the conversions from it, d or i for those into it.
struct Draw {
    SoftExtended a, b;
    double d = 0;
    int64_t i = 0;
};

class OperandDraws {
public:
    explicit OperandDraws(uint64_t seed) : rng_(seed) {}
    Draw draw(Op op);
private:
    struct Pair {
        SoftExtended a, b;
    };
    Pair pair(Op op);
    // A double of any class, biased toward the ends of its range.
    double anyDouble();
    // A 64-bit integer of any magnitude.
    int64_t anyInt64();
    // A value whose truncation fits a 64-bit integer, many near whole
    // numbers and near the ends of the range.
    SoftExtended truncatable();
    uint64_t bits() { return rng_(); }
    uint64_t below(uint64_t n) { return rng_() % n; }
    // Random bits of a random length.
    uint64_t shortBits();
    SoftExtended any();
    SoftExtended special();
    SoftExtended withExponent(int exponent);
    uint64_t significand();

    std::mt19937_64 rng_;
};

}  // namespace x87test
