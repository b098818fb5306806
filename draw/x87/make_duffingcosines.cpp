// Writes the table of Duffing's cosines (duffingcosines_table.cpp) from the
// x87's cosl, or checks that a table holds exactly those values. Runs only
// where long double is the x87's.
//
//   make_duffingcosines > draw/x87/duffingcosines_table.cpp
//   make_duffingcosines --check draw/x87/duffingcosines_table.cpp
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "draw/x87/duffingcosines.h"

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "the table holds the x87's values");

namespace {

// The run's time step and its accumulation: each sum formed with a 64-bit
// significand and stored as a double, as the run does it.
const double dt = 0.004;

std::string Table() {
    std::ostringstream out;
    out << "// Duffing's cosines as the x87 computes them: cosl(t) of the run's times,\n"
           "// written by make_duffingcosines on x86. Do not edit; see duffingcosines.h.\n"
           "#include \"draw/x87/duffingcosines.h\"\n"
           "\n"
           "const DUFFINGTIMECOSINE aDuffingCosines[DUFFINGTIMES] = {\n";
    double t = 0.0;
    char line[96];
    for (int n = 0; n < DUFFINGTIMES; ++n) {
        const long double c = cosl(t);
        uint64_t significand;
        uint16_t signExponent;
        std::memcpy(&significand, &c, sizeof significand);
        std::memcpy(&signExponent, reinterpret_cast<const char*>(&c) + 8, sizeof signExponent);
        std::snprintf(line, sizeof line, "    {%a, 0x%04x, 0x%016llx},\n", t, signExponent,
                      static_cast<unsigned long long>(significand));
        out << line;
        t = (long double)t + dt;
    }
    out << "};\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string table = Table();
    if (argc == 1) {
        std::fputs(table.c_str(), stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        std::ifstream in(argv[2]);
        std::stringstream committed;
        committed << in.rdbuf();
        if (!in || committed.str() != table) {
            std::fprintf(stderr, "%s does not hold the x87's cosines; regenerate it with make_duffingcosines\n", argv[2]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: %s [--check TABLE]\n", argv[0]);
    return 2;
}
