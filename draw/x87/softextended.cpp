#include "draw/x87/softextended.h"

#include <cstring>
#include <utility>

namespace x87 {
namespace {

using u128 = unsigned __int128;

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7fff;
constexpr uint16_t kSignBit = 0x8000;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
constexpr uint64_t kQuietBit = uint64_t{1} << 62;

// What an invalid operation (inf - inf, 0 * inf, 0 / 0, inf / inf) gives:
// the x87's real indefinite, a negative quiet NaN.
constexpr SoftExtended kIndefinite = SoftExtended::FromBits(kSignBit | kMaxExponent, kIntegerBit | kQuietBit);

int ExponentOf(SoftExtended v) { return v.signExponent() & kMaxExponent; }
bool SignOf(SoftExtended v) { return (v.signExponent() & kSignBit) != 0; }
bool IsNaN(SoftExtended v) { return ExponentOf(v) == kMaxExponent && (v.significand() << 1) != 0; }
bool IsInfinite(SoftExtended v) { return ExponentOf(v) == kMaxExponent && (v.significand() << 1) == 0; }
bool IsZero(SoftExtended v) { return ExponentOf(v) == 0 && v.significand() == 0; }

SoftExtended Pack(bool sign, int exponent, uint64_t significand) {
    return SoftExtended::FromBits(static_cast<uint16_t>((sign ? kSignBit : 0) | exponent), significand);
}
SoftExtended Zero(bool sign) { return Pack(sign, 0, 0); }
SoftExtended Infinity(bool sign) { return Pack(sign, kMaxExponent, kIntegerBit); }
SoftExtended Negated(SoftExtended v) { return SoftExtended::FromBits(v.signExponent() ^ kSignBit, v.significand()); }
SoftExtended Quieted(SoftExtended v) { return SoftExtended::FromBits(v.signExponent(), v.significand() | kQuietBit); }

// The x87's choice among NaN operands: a quiet one before a signalling
// one, else the larger significand (quieted); on a tie of significands the
// positive one.
SoftExtended PropagateNaN(SoftExtended a, SoftExtended b) {
    if (!IsNaN(b)) return Quieted(a);
    if (!IsNaN(a)) return Quieted(b);
    const bool quietA = (a.significand() & kQuietBit) != 0, quietB = (b.significand() & kQuietBit) != 0;
    if (quietA != quietB) return quietA ? a : b;
    if (a.significand() != b.significand()) return Quieted(a.significand() > b.significand() ? a : b);
    return Quieted(SignOf(a) ? b : a);
}

int LeadingZeros(u128 r) {
    const uint64_t hi = static_cast<uint64_t>(r >> 64), lo = static_cast<uint64_t>(r);
    return hi != 0 ? __builtin_clzll(hi) : 64 + __builtin_clzll(lo);
}

// r shifted right by n, with every bit shifted out folded into bit 0
// (sticky), so that rounding still sees that something was there.
u128 ShiftRightSticky(u128 r, int n) {
    if (n <= 0) return r;
    if (n >= 128) return r != 0 ? 1 : 0;
    const u128 lost = r & ((u128{1} << n) - 1);
    return (r >> n) | (lost != 0 ? 1 : 0);
}

// The one rounding of every operation. The exact result is
// r * 2^(exponent - kBias - 126), r below 2^128: normalised so that its top
// bit is bit 126, kept to bits 126..63 with the bits below rounding to
// nearest even, and denormalised first where the exponent is below the
// format's.
SoftExtended Round(bool sign, int exponent, u128 r) {
    if (r == 0) return Zero(sign);
    const int shift = LeadingZeros(r) - 1;
    if (shift > 0) {
        r <<= shift;
        exponent -= shift;
    } else if (shift < 0) {
        r = ShiftRightSticky(r, 1);
        exponent += 1;
    }
    if (exponent < 1) {
        r = ShiftRightSticky(r, 1 - exponent);
        exponent = 1;
    }
    uint64_t kept = static_cast<uint64_t>(r >> 63);
    const uint64_t rest = static_cast<uint64_t>(r) & (kIntegerBit - 1);
    constexpr uint64_t kHalf = uint64_t{1} << 62;
    if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) {
        kept++;
        if (kept == 0) {  // carried out of the significand
            kept = kIntegerBit;
            exponent++;
        }
    }
    if (exponent >= kMaxExponent) return Infinity(sign);
    // A subnormal keeps exponent field 0; one that rounded up to the
    // smallest normal has gained its integer bit.
    return Pack(sign, (kept & kIntegerBit) != 0 ? exponent : 0, kept);
}

// The exponent field of a subnormal (0) counts as 1.
int EffectiveExponent(SoftExtended v) { return ExponentOf(v) == 0 ? 1 : ExponentOf(v); }

SoftExtended AddMagnitudes(SoftExtended a, SoftExtended b, bool negateB) {
    const bool signB = SignOf(b) != negateB;
    if (ExponentOf(a) == kMaxExponent || ExponentOf(b) == kMaxExponent) {
        if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
        if (IsInfinite(a) && IsInfinite(b)) return SignOf(a) == signB ? a : kIndefinite;
        return IsInfinite(a) ? a : Infinity(signB);
    }
    if (IsZero(a) && IsZero(b)) return Zero(SignOf(a) && signB);
    if (IsZero(b)) return a;
    if (IsZero(a)) return negateB ? Negated(b) : b;

    bool signBig = SignOf(a), signSmall = signB;
    int expBig = EffectiveExponent(a), expSmall = EffectiveExponent(b);
    uint64_t sigBig = a.significand(), sigSmall = b.significand();
    if (expSmall > expBig || (expSmall == expBig && sigSmall > sigBig)) {
        std::swap(signBig, signSmall);
        std::swap(expBig, expSmall);
        std::swap(sigBig, sigSmall);
    }
    const u128 big = u128{sigBig} << 63;
    const u128 small = ShiftRightSticky(u128{sigSmall} << 63, expBig - expSmall);
    if (signBig == signSmall) return Round(signBig, expBig, big + small);
    // x - x is +0 when rounding to nearest.
    if (big == small) return Zero(false);
    return Round(signBig, expBig, big - small);
}

}  // namespace

SoftExtended::SoftExtended(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const bool sign = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0x7ff) {
        // An infinity stays one; a NaN keeps its payload and is quieted.
        *this = fraction == 0 ? Infinity(sign) : Pack(sign, kMaxExponent, kIntegerBit | kQuietBit | (fraction << 11));
    } else if (exponent == 0) {
        if (fraction == 0) {
            *this = Zero(sign);
        } else {  // a double's subnormal is a normal number here
            const int lz = __builtin_clzll(fraction);
            *this = Pack(sign, kBias - 1022 - (lz - 11), fraction << lz);
        }
    } else {
        *this = Pack(sign, exponent - 1023 + kBias, kIntegerBit | (fraction << 11));
    }
}

SoftExtended SoftExtended::FromInt64(int64_t i) {
    if (i == 0) return Zero(false);
    const bool sign = i < 0;
    const uint64_t magnitude = sign ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
    const int lz = __builtin_clzll(magnitude);
    return Pack(sign, kBias + 63 - lz, magnitude << lz);
}

SoftExtended::operator double() const {
    const bool sign = SignOf(*this);
    const uint64_t signBit = sign ? uint64_t{1} << 63 : 0;
    uint64_t bits;
    if (ExponentOf(*this) == kMaxExponent) {
        // A NaN keeps the top of its payload and is quieted.
        bits = signBit | (uint64_t{0x7ff} << 52) |
               (IsNaN(*this) ? (uint64_t{1} << 51) | ((sig_ >> 11) & ((uint64_t{1} << 52) - 1)) : 0);
    } else if (sig_ == 0 || ExponentOf(*this) == 0) {
        // A subnormal here lies far below a double's smallest subnormal.
        bits = signBit;
    } else {
        // sig_ * 2^(exponent - 1023 - 63) as a double of biased exponent
        // `exponent`, or a subnormal below 1.
        const int exponent = ExponentOf(*this) - kBias + 1023;
        if (exponent >= 0x7ff) {
            bits = signBit | (uint64_t{0x7ff} << 52);
        } else {
            const int shift = exponent >= 1 ? 11 : 11 + (1 - exponent);
            if (shift > 64) {
                bits = signBit;  // below half the smallest subnormal
            } else {
                const u128 wide = u128{sig_};
                uint64_t kept = static_cast<uint64_t>(wide >> shift);
                const u128 rest = wide & ((u128{1} << shift) - 1), half = u128{1} << (shift - 1);
                if (rest > half || (rest == half && (kept & 1) != 0)) kept++;
                // kept carries the integer bit into the exponent field, and
                // a carry out of the fraction into the next exponent (up to
                // infinity).
                bits = signBit | (exponent >= 1 ? (uint64_t(exponent - 1) << 52) + kept : kept);
            }
        }
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

SoftExtended::operator int64_t() const {
    const int exponent = ExponentOf(*this);
    if (exponent >= kBias + 63) return INT64_MIN;  // |v| >= 2^63, infinite or NaN
    if (exponent < kBias) return 0;               // |v| < 1
    const uint64_t magnitude = sig_ >> (kBias + 63 - exponent);
    return static_cast<int64_t>(SignOf(*this) ? 0 - magnitude : magnitude);
}

SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b) { return AddMagnitudes(a, b, false); }

SoftExtended SoftExtended::Subtract(SoftExtended a, SoftExtended b) { return AddMagnitudes(a, b, true); }

SoftExtended SoftExtended::Multiply(SoftExtended a, SoftExtended b) {
    const bool sign = SignOf(a) != SignOf(b);
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    if (IsInfinite(a) || IsInfinite(b)) return IsZero(a) || IsZero(b) ? kIndefinite : Infinity(sign);
    if (IsZero(a) || IsZero(b)) return Zero(sign);
    return Round(sign, EffectiveExponent(a) + EffectiveExponent(b) - kBias, u128{a.sig_} * b.sig_);
}

SoftExtended SoftExtended::Divide(SoftExtended a, SoftExtended b) {
    const bool sign = SignOf(a) != SignOf(b);
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    if (IsInfinite(a)) return IsInfinite(b) ? kIndefinite : Infinity(sign);
    if (IsInfinite(b)) return Zero(sign);
    if (IsZero(b)) return IsZero(a) ? kIndefinite : Infinity(sign);
    if (IsZero(a)) return Zero(sign);

    // Both significands with their top bit set, so the quotient has 64 or
    // 65 bits before the 64 more of the second step.
    const int lzA = __builtin_clzll(a.sig_), lzB = __builtin_clzll(b.sig_);
    const uint64_t dividend = a.sig_ << lzA, divisor = b.sig_ << lzB;
    const int exponent = (EffectiveExponent(a) - lzA) - (EffectiveExponent(b) - lzB) + kBias - 1;
    const u128 first = (u128{dividend} << 64) / divisor;
    const uint64_t remainder = static_cast<uint64_t>((u128{dividend} << 64) % divisor);
    const u128 second = (u128{remainder} << 64) / divisor;
    const bool inexact = (second & 1) != 0 || (u128{remainder} << 64) % divisor != 0;
    return Round(sign, exponent, (first << 63) | (second >> 1) | (inexact ? 1 : 0));
}

int SoftExtended::Compare(SoftExtended a, SoftExtended b) {
    if (IsNaN(a) || IsNaN(b)) return 2;
    if (IsZero(a) && IsZero(b)) return 0;
    if (SignOf(a) != SignOf(b)) return SignOf(a) ? -1 : 1;
    // Same sign: the encodings order like the magnitudes.
    const int magnitude = ExponentOf(a) != ExponentOf(b) ? (ExponentOf(a) < ExponentOf(b) ? -1 : 1)
                          : a.sig_ != b.sig_           ? (a.sig_ < b.sig_ ? -1 : 1)
                                                       : 0;
    return SignOf(a) ? -magnitude : magnitude;
}

}  // namespace x87
