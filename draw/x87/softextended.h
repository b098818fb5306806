// The x87's double-extended arithmetic in software, for CPUs without an x87
// (arm64's long double is binary128, which draws other points). A value is
// the x87's 80-bit format: a sign, a 15-bit exponent and a 64-bit
// significand with its integer bit explicit. Every operation rounds to
// nearest even, with subnormals, overflow to infinity and the x87's rules for
// NaNs, so each result has exactly the bits the x87 gives; the tests compare
// it with the hardware on x86.
//
// The expressions of the runs read as they do with long double: a double or
// an integer converts exactly on the way in, and a value stored into a
// double is rounded once. A long double never converts (on these CPUs it is
// another format), so a literal like 1.0L does not compile.
//
// A value only ever holds the encodings the x87 itself produces: normal
// numbers with the integer bit set, subnormals and zeros with it clear,
// infinities and NaNs with it set.
#pragma once

#include <concepts>
#include <cstdint>

namespace x87 {

class SoftExtended {
public:
    constexpr SoftExtended() = default;  // +0
    SoftExtended(double d);              // exact
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    SoftExtended(I i) : SoftExtended(FromInt64(static_cast<int64_t>(i))) {}
    SoftExtended(long double) = delete;

    // Rounded to nearest even, to a subnormal, zero or infinity where the
    // value lies outside the range of a double.
    operator double() const;
    // Truncated toward zero; a value that is no 64-bit integer gives the
    // x87's integer indefinite, INT64_MIN.
    explicit operator int64_t() const;

    static constexpr SoftExtended FromBits(uint16_t signExponent, uint64_t significand) {
        SoftExtended v;
        v.se_ = signExponent;
        v.sig_ = significand;
        return v;
    }
    uint16_t signExponent() const { return se_; }
    uint64_t significand() const { return sig_; }

    static SoftExtended Add(SoftExtended a, SoftExtended b);
    static SoftExtended Subtract(SoftExtended a, SoftExtended b);
    static SoftExtended Multiply(SoftExtended a, SoftExtended b);
    static SoftExtended Divide(SoftExtended a, SoftExtended b);
    // -1, 0 or 1, or 2 when either is a NaN (unordered).
    static int Compare(SoftExtended a, SoftExtended b);

private:
    static SoftExtended FromInt64(int64_t i);

    uint16_t se_ = 0;   // sign (bit 15) and biased exponent
    uint64_t sig_ = 0;  // significand, integer bit 63
};

// What may stand on either side of an operator: the type itself, a double
// (or float) or an integer, as with long double.
template <class T>
concept Operand = std::same_as<T, SoftExtended> || std::same_as<T, double> || std::same_as<T, float> ||
                  (std::integral<T> && !std::same_as<T, bool>);
// At least one side is SoftExtended; the other converts exactly.
template <class A, class B>
concept Mixed = Operand<A> && Operand<B> && (std::same_as<A, SoftExtended> || std::same_as<B, SoftExtended>);

template <class A, class B>
    requires Mixed<A, B>
inline SoftExtended operator+(A a, B b) {
    return SoftExtended::Add(SoftExtended(a), SoftExtended(b));
}
template <class A, class B>
    requires Mixed<A, B>
inline SoftExtended operator-(A a, B b) {
    return SoftExtended::Subtract(SoftExtended(a), SoftExtended(b));
}
template <class A, class B>
    requires Mixed<A, B>
inline SoftExtended operator*(A a, B b) {
    return SoftExtended::Multiply(SoftExtended(a), SoftExtended(b));
}
template <class A, class B>
    requires Mixed<A, B>
inline SoftExtended operator/(A a, B b) {
    return SoftExtended::Divide(SoftExtended(a), SoftExtended(b));
}

// A NaN compares unordered: every comparison but != is false.
template <class A, class B>
    requires Mixed<A, B>
inline bool operator==(A a, B b) {
    return SoftExtended::Compare(SoftExtended(a), SoftExtended(b)) == 0;
}
template <class A, class B>
    requires Mixed<A, B>
inline bool operator!=(A a, B b) {
    return SoftExtended::Compare(SoftExtended(a), SoftExtended(b)) != 0;
}
template <class A, class B>
    requires Mixed<A, B>
inline bool operator<(A a, B b) {
    return SoftExtended::Compare(SoftExtended(a), SoftExtended(b)) == -1;
}
template <class A, class B>
    requires Mixed<A, B>
inline bool operator<=(A a, B b) {
    const int c = SoftExtended::Compare(SoftExtended(a), SoftExtended(b));
    return c == -1 || c == 0;
}
template <class A, class B>
    requires Mixed<A, B>
inline bool operator>(A a, B b) {
    return SoftExtended::Compare(SoftExtended(a), SoftExtended(b)) == 1;
}
template <class A, class B>
    requires Mixed<A, B>
inline bool operator>=(A a, B b) {
    const int c = SoftExtended::Compare(SoftExtended(a), SoftExtended(b));
    return c == 1 || c == 0;
}

}  // namespace x87
