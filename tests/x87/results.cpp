/*
 * Carries out one drawn operation in the soft type and, where EXTENDED_IS_X87 is set, again in the
 * hardware's long double. Both paths pack their answer into a Result, so a plain == compares them
 * bit for bit, telling apart signed zeros and NaN payloads. The operands reach the hardware as
 * copied bits. The printers at the end turn draws and results into text.
 */
#include "tests/x87/results.h"

#include <cstring>
#include <iomanip>
#include <ostream>

namespace x87test {
namespace {

Result OfExtended(SoftExtended v) { return {v.significand(), v.signExponent()}; }
// The high part stays 0 here and for integers, so equality rests on the 64 bits of low.
Result OfDouble(double d) {
    Result r;
    std::memcpy(&r.low, &d, sizeof d);
    return r;
}
Result OfInteger(int64_t i) { return {static_cast<uint64_t>(i), 0}; }

// Equal operands set ==, <= and >=, giving 1 + 8 + 32 = 41; a NaN on either side sets != alone,
// giving 2.
template <class T>
Result OfComparisons(T a, T b) {
    return {uint64_t{a == b} | uint64_t{a != b} << 1 | uint64_t{a < b} << 2 | uint64_t{a <= b} << 3 |
                uint64_t{a > b} << 4 | uint64_t{a >= b} << 5,
            0};
}

#if EXTENDED_IS_X87
long double Hardware(SoftExtended v) {
    long double x = 0;
    const uint64_t significand = v.significand();
    const uint16_t signExponent = v.signExponent();
    std::memcpy(&x, &significand, sizeof significand);
    // The sign and exponent follow the eight significand bytes, filling bytes 8 and 9.
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &signExponent, sizeof signExponent);
    return x;
}
// Reads just the ten value bytes, since the padding of a long double may differ between equal
// values.
Result OfHardware(long double x) {
    Result r;
    std::memcpy(&r.low, &x, sizeof r.low);
    std::memcpy(&r.high, reinterpret_cast<const char*>(&x) + 8, sizeof r.high);
    return r;
}
// A zero divisor is one of the cases; the hardware's answer (an infinity
// or the indefinite) is what the soft type must match.
__attribute__((no_sanitize("float-divide-by-zero"))) long double HardwareQuotient(long double a, long double b) {
    return a / b;
}
#endif

}  // namespace

Result SoftResult(Op op, const Draw& d) {
    switch (op) {
        case Op::Add: return OfExtended(d.a + d.b);
        case Op::Subtract: return OfExtended(d.a - d.b);
        case Op::Multiply: return OfExtended(d.a * d.b);
        case Op::Divide: return OfExtended(d.a / d.b);
        case Op::Compare: return OfComparisons(d.a, d.b);
        case Op::FromDouble: return OfExtended(SoftExtended(d.d));
        case Op::ToDouble: return OfDouble(static_cast<double>(d.a));
        case Op::ToInt64: return OfInteger(static_cast<int64_t>(d.a));
        case Op::FromInt64: return OfExtended(SoftExtended(d.i));
    }
    return {};
}

#if EXTENDED_IS_X87
Result HardwareResult(Op op, const Draw& d) {
    const long double a = Hardware(d.a), b = Hardware(d.b);
    switch (op) {
        case Op::Add: return OfHardware(a + b);
        case Op::Subtract: return OfHardware(a - b);
        case Op::Multiply: return OfHardware(a * b);
        case Op::Divide: return OfHardware(HardwareQuotient(a, b));
        case Op::Compare: return OfComparisons(a, b);
        case Op::FromDouble: return OfHardware(static_cast<long double>(d.d));
        case Op::ToDouble: return OfDouble(static_cast<double>(a));
        // This cast is defined only if the truncated value fits int64_t, so the draw must supply
        // such an operand.
        case Op::ToInt64: return OfInteger(static_cast<int64_t>(a));
        case Op::FromInt64: return OfHardware(static_cast<long double>(d.i));
    }
    return {};
}
#endif

std::string CaseName(Op op) {
    std::string name = OpName(op);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

std::ostream& operator<<(std::ostream& os, Hex h) {
    const auto flags = os.flags();
    // The width lasts for one output, so each half sets its own; 1.0 prints as
    // 0x3fff:8000000000000000.
    os << std::hex << std::setfill('0') << "0x" << std::setw(4) << h.r.high << ':' << std::setw(16) << h.r.low;
    os.flags(flags);
    return os;
}

std::ostream& operator<<(std::ostream& os, DrawText t) {
    os << OpName(t.op) << " of ";
    // Hexfloat shows the double exactly, without decimal rounding.
    if (t.op == Op::FromDouble) return os << std::hexfloat << t.d.d << std::defaultfloat;
    if (t.op == Op::FromInt64) return os << t.d.i;
    os << Hex{{t.d.a.significand(), t.d.a.signExponent()}};
    if (t.op == Op::ToDouble || t.op == Op::ToInt64) return os;
    return os << " and " << Hex{{t.d.b.significand(), t.d.b.signExponent()}};
}

}  // namespace x87test
