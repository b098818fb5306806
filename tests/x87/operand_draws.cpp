/*
 * Draws operands for the comparisons of the soft type with the x87, weighted towards rounding
 * ties, subnormals, overflow, cancellation and NaNs. draw() is the entry: conversions from double
 * and int64 get a plain value, the other operations go to pair(), which picks a recipe for the
 * operation and builds it from any(), special() and withExponent(). Each choice consumes bits() or
 * below(), so the order and number of these calls fix the sequence. Changing them changes the
 * operands behind the hashes recorded in known_answers_test.cpp.
 */
#include "tests/x87/operand_draws.h"

#include <cstring>

namespace x87test {
namespace {

// Exponent field of 1.0: a normal value is significand * 2^(field - kBias - 63).
constexpr int kBias = 16383;
constexpr int kTop = 0x7ffe;  // the largest finite exponent
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

// Nothing is normalised here: the exponent must fit 15 bits or it runs into the sign, and the
// caller matches the integer bit to the exponent.
SoftExtended Make(bool sign, int exponent, uint64_t significand) {
    return SoftExtended::FromBits(static_cast<uint16_t>((sign ? 0x8000 : 0) | exponent), significand);
}
int ExponentOf(SoftExtended v) { return v.signExponent() & 0x7fff; }
int Clamp(int e, int lo, int hi) { return e < lo ? lo : e > hi ? hi : e; }

}  // namespace

const char* OpName(Op op) {
    switch (op) {
        case Op::Add: return "add";
        case Op::Subtract: return "subtract";
        case Op::Multiply: return "multiply";
        case Op::Divide: return "divide";
        case Op::Compare: return "compare";
        case Op::FromDouble: return "from double";
        case Op::ToDouble: return "to double";
        case Op::ToInt64: return "truncate to int64";
        case Op::FromInt64: return "from int64";
    }
    return "?";
}

// The shift of 0 to 63 places varies the length of the number, so small values turn up as readily
// as full-width ones.
uint64_t OperandDraws::shortBits() {
    const uint64_t b = bits();
    return b >> below(64);
}

// The integer bit may come out either way; withExponent() sets or clears it to suit the exponent.
uint64_t OperandDraws::significand() {
    switch (below(7)) {
        case 0: return ~uint64_t{0};
        case 1: {  // a few bits set
            uint64_t s = kIntegerBit;
            for (uint64_t n = below(4); n > 0; --n) s |= uint64_t{1} << below(64);
            return s;
        }
        case 2: {  // low bits clear
            // Drawn in a statement of its own: the operands of & have no fixed order of
            // evaluation, so one expression could give another sequence under another compiler.
            const uint64_t b = bits();
            return b & (~uint64_t{0} << below(64));
        }
        case 3: {  // low bits set
            const uint64_t b = bits();
            return b | ((uint64_t{1} << below(64)) - 1);
        }
        // Rounding to a normal double drops 11 bits; 0x400 is exactly half of the 0x800 they span.
        case 4: return (bits() & ~uint64_t{0x7ff}) | 0x400;  // a tie when rounded to double
        default: return bits();
    }
}

// Exponent field 0 is a subnormal (or zero): no integer bit.
SoftExtended OperandDraws::withExponent(int exponent) {
    const bool sign = (bits() & 1) != 0;
    const uint64_t s = significand();
    return exponent == 0 ? Make(sign, 0, s & ~kIntegerBit) : Make(sign, exponent, s | kIntegerBit);
}

SoftExtended OperandDraws::special() {
    const bool sign = (bits() & 1) != 0;
    switch (below(10)) {
        case 0: return Make(sign, 0, 0);
        case 1: return Make(sign, 0x7fff, kIntegerBit);
        // The shift by 2 keeps the payload below the quiet bit, bit 62.
        case 2: return Make(sign, 0x7fff, kIntegerBit | (uint64_t{1} << 62) | (shortBits() >> 2));
        case 3: {  // signalling: quiet bit clear, payload not zero
            const uint64_t payload = shortBits() >> 2;
            // The extra bit, somewhere in 0 to 61, keeps the payload from being zero, which would
            // make this an infinity.
            return Make(sign, 0x7fff, kIntegerBit | payload | (uint64_t{1} << below(62)));
        }
        case 4: return Make(true, 0x7fff, kIntegerBit | (uint64_t{1} << 62));  // the indefinite
        case 5: return Make(sign, kTop, ~uint64_t{0});
        case 6: return Make(sign, 1, kIntegerBit);
        case 7: return Make(sign, 0, 1 + below(4));
        case 8: return Make(sign, 0, ~kIntegerBit);
        default: return Make(sign, kBias, kIntegerBit);  // 1
    }
}

double OperandDraws::anyDouble() {
    uint64_t b = bits();
    switch (below(6)) {
        case 0: b &= ~(uint64_t{0x7ff} << 52); break;                          // subnormal or zero
        case 1: b |= uint64_t{0x7ff} << 52; break;                             // infinity or NaN
        // Half of these lose their fraction and become infinities; the others are nearly all NaNs.
        case 2: b = (b & 0x800fffffffffffff) | (uint64_t{0x7ff} << 52); if (below(2)) b &= 0xfff0000000000000; break;
        // Exponent fields 983 to 1062, magnitudes from 2^-40 to just under 2^40.
        case 3: b = (b & 0x800fffffffffffff) | ((uint64_t{1023} - 40 + below(80)) << 52); break;
        default: break;
    }
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

int64_t OperandDraws::anyInt64() {
    switch (below(8)) {
        case 0: return INT64_MIN;
        case 1: return INT64_MAX - static_cast<int64_t>(below(3));
        case 2: return static_cast<int64_t>(below(5)) - 2;
        default: return static_cast<int64_t>(shortBits());
    }
}

// Three draws in ten fall to the default, magnitudes from 2^-20 to just under 2^20, where two
// independent operands overlap often enough to interact.
SoftExtended OperandDraws::any() {
    switch (below(10)) {
        case 0:
        case 1: return SoftExtended(anyDouble());
        case 2: return withExponent(static_cast<int>(below(kTop + 1)));
        case 3: return withExponent(static_cast<int>(below(80)));
        case 4: return withExponent(kTop - static_cast<int>(below(80)));
        case 5: return withExponent(kBias - 70 + static_cast<int>(below(140)));
        case 6: return special();
        default: return withExponent(kBias - 20 + static_cast<int>(below(40)));
    }
}

// Each value drawn here truncates to something an int64 holds; -2^63 is the one case of that
// magnitude.
SoftExtended OperandDraws::truncatable() {
    const bool sign = (bits() & 1) != 0;
    switch (below(6)) {
        case 0: return Make(true, kBias + 63, kIntegerBit);  // -2^63
        case 1: return withExponent(static_cast<int>(below(kBias)));  // below 1 in magnitude
        case 2: {  // a whole number, or just beside one
            const int e = kBias + static_cast<int>(below(63));
            // Clears the fraction bits: with e = kBias + 3 the low 60 go and a whole number from 8
            // to 15 stays. One is then taken off only above kIntegerBit, as otherwise the borrow
            // would clear the integer bit.
            const uint64_t s = (bits() | kIntegerBit) & (~uint64_t{0} << (kBias + 63 - e));
            return Make(sign, e, s > kIntegerBit ? s - below(2) : s);
        }
        default: return withExponent(kBias - 2 + static_cast<int>(below(65)));
    }
}

Draw OperandDraws::draw(Op op) {
    Draw d;
    if (op == Op::FromDouble) {
        d.d = anyDouble();
    } else if (op == Op::FromInt64) {
        d.i = anyInt64();
    } else {
        const Pair p = pair(op);
        d.a = p.a;
        d.b = p.b;
    }
    return d;
}

OperandDraws::Pair OperandDraws::pair(Op op) {
    switch (op) {
        case Op::Add:
        case Op::Subtract:
            switch (below(8)) {
                case 0: {  // cancellation: b beside a, of either sign
                    const SoftExtended a = any();
                    // any() may return an infinity or NaN; the clamp keeps b finite even then.
                    const int e = Clamp(ExponentOf(a) + static_cast<int>(below(3)) - 1, 0, kTop);
                    // Moves b by -1000 to 999 last places. The sum may wrap, so the next line puts
                    // the integer bit right for the exponent.
                    uint64_t s = a.significand() + below(2000) - 1000;
                    s = e == 0 ? s & ~kIntegerBit : s | kIntegerBit;
                    return {a, Make((bits() & 1) != 0, e, s)};
                }
                case 1: {  // exponents apart by about the width of the significand
                    const SoftExtended a = withExponent(200 + static_cast<int>(below(kTop - 400)));
                    // A gap of 60 to 69 straddles 64, where the smaller operand slips below the
                    // last place of the larger.
                    const int d = below(2) ? static_cast<int>(below(6)) : 60 + static_cast<int>(below(10));
                    return {a, withExponent(ExponentOf(a) - d)};
                }
                case 2: {  // b is half a unit of a's last place, or a unit and a half: ties
                    const SoftExtended a = withExponent(100 + static_cast<int>(below(kTop - 200)));
                    const uint64_t s = below(2) ? kIntegerBit : kIntegerBit | (kIntegerBit >> 1);
                    // The last bit of a weighs 2^-63 of its leading bit, so a lone integer bit 64
                    // exponents lower is half of that. Exponents of a start at 100, so b stays
                    // normal.
                    const int e = ExponentOf(a) - 64 - static_cast<int>(below(2));
                    return {a, Make((bits() & 1) != 0, e, s)};
                }
                case 3: return {withExponent(static_cast<int>(below(3))), withExponent(static_cast<int>(below(3)))};
                case 4: return {withExponent(kTop - static_cast<int>(below(3))), withExponent(kTop - static_cast<int>(below(3)))};
                case 5: return below(2) ? Pair{special(), any()} : Pair{any(), special()};
                default: return {any(), any()};
            }
        case Op::Multiply:
        case Op::Divide: {
            // e: the result's exponent before rounding, roughly.
            const auto partner = [&](SoftExtended a, int e) {
                // Solves the exponent sum or difference for b. For a at 2^10 (field 16393) and a
                // result at 2^5 (16388), multiplying needs 16378, or 2^-5, and dividing needs
                // 16388, or 2^5.
                const int eb = op == Op::Multiply ? e + kBias - ExponentOf(a) : ExponentOf(a) + kBias - e;
                return withExponent(Clamp(eb, 0, kTop));
            };
            switch (below(8)) {
                case 0: {  // subnormal results and underflow
                    const SoftExtended a = any();
                    // Result fields -70 to 5: the smallest subnormal sits at -62, so the range
                    // runs from vanishing results up to small normal ones.
                    return {a, partner(a, static_cast<int>(below(76)) - 70)};
                }
                case 1: {  // overflow
                    const SoftExtended a = any();
                    return {a, partner(a, kTop - 5 + static_cast<int>(below(10)))};
                }
                case 2: {  // 1.25, 1.5, 1.75 or a power of two: ties of products and of subnormal quotients
                    // The top three bits are 100 to 111; below(4) = 2 gives 6 << 61, which is 1.5.
                    // So short a factor leaves few product bits below the 64 kept, and exact
                    // halves become common.
                    const uint64_t s = (uint64_t{4} | below(4)) << 61;
                    const SoftExtended a = any();
                    const int e = below(2) ? kBias - 30 + static_cast<int>(below(60)) : static_cast<int>(below(70)) - 66;
                    const SoftExtended b = partner(a, e);
                    // Only the exponent of the partner is used. At field 0 the pattern moves down
                    // one bit to leave the integer bit clear.
                    return {a, Make((bits() & 1) != 0, ExponentOf(b), ExponentOf(b) == 0 ? s >> 1 : s)};
                }
                case 3: return below(2) ? Pair{special(), any()} : Pair{any(), special()};
                case 4: return {withExponent(static_cast<int>(below(3))), any()};
                default: return {any(), any()};
            }
        }
        case Op::Compare:
            switch (below(6)) {
                // Identical bits compare equal, except for a NaN, which is unordered even with
                // itself.
                case 0: {
                    const SoftExtended a = any();
                    return {a, a};
                }
                // Opposite signs of one magnitude; +0 and -0 must still compare equal.
                case 1: {
                    const SoftExtended a = any();
                    return {a, Make(!(a.signExponent() & 0x8000), ExponentOf(a), a.significand())};
                }
                case 2: {
                    // Exponents start at 1, so the operands are normal and differ only in their
                    // last bit.
                    const SoftExtended a = withExponent(1 + static_cast<int>(below(kTop)));
                    return {a, Make((a.signExponent() & 0x8000) != 0, ExponentOf(a), a.significand() ^ 1)};
                }
                case 3: return below(2) ? Pair{special(), any()} : Pair{any(), special()};
                default: return {any(), any()};
            }
        case Op::ToDouble:
            switch (below(4)) {
                // From 2^-1022 down to 2^-1091, past the smallest subnormal double, 2^-1074.
                case 0: return {withExponent(kBias - 1022 - static_cast<int>(below(70))), {}};  // subnormal doubles
                // The top exponent still fits a double; it overflows only when rounding carries to
                // 2^1024, as all ones does.
                case 1: return {withExponent(kBias + 1023 - static_cast<int>(below(4))), {}};   // overflow
                default: return {any(), {}};
            }
        case Op::ToInt64: return {truncatable(), {}};
        case Op::FromDouble:
        case Op::FromInt64: return {};
    }
    return {};
}

}  // namespace x87test
