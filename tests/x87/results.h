// What one operation gives, as bits: the 80 bits of an extended result,
// the 64 of a double or an integer, or the six comparisons as flags. The
// soft type's and, on x86, the hardware's.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "draw/extended.h"
#include "tests/x87/operand_draws.h"

namespace x87test {

struct Result {
    uint64_t low = 0;
    uint16_t high = 0;
    bool operator==(const Result&) const = default;
};

Result SoftResult(Op op, const Draw& d);
#if EXTENDED_IS_X87
Result HardwareResult(Op op, const Draw& d);
#endif

// An operation's name as a test case's: "truncate_to_int64".
std::string CaseName(Op op);

// A result as text, for a failure message: the bits in hex.
struct Hex {
    Result r;
};
std::ostream& operator<<(std::ostream& os, Hex h);

// The operands of a draw as text, for a failure message.
struct DrawText {
    Op op;
    const Draw& d;
};
std::ostream& operator<<(std::ostream& os, DrawText t);

}  // namespace x87test
