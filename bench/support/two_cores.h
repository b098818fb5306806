// Holds this process, and whatever it starts afterwards (a private X
// server, the program), to two cores, as on a small machine: the cores in
// VORTANE_BENCH_CPUS ("2,3"), or the last two the process may use now.
#pragma once

#include <string>

// False when the cores could not be set; *which names them ("13,14").
bool HoldToTwoCores(std::string* which);
