/*
 * Picks cores from the environment variable or the current affinity mask, then narrows the process
 * to them.
 */
#include "bench/support/two_cores.h"

#include <sched.h>

#include <cstdlib>
#include <sstream>
#include <vector>

bool HoldToTwoCores(std::string* which) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    std::vector<int> cpus;
    if (const char* env = std::getenv("VORTANE_BENCH_CPUS")) {
        std::stringstream list(env);
        std::string item;
        while (std::getline(list, item, ',')) cpus.push_back(std::atoi(item.c_str()));
    } else {
        // Walks down from the highest number: with cores 0 to 14 allowed it takes 14, then 13.
        for (int c = CPU_SETSIZE - 1; c >= 0 && cpus.size() < 2; --c)
            if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    }
    cpu_set_t two;
    CPU_ZERO(&two);
    std::ostringstream names;
    for (size_t i = 0; i < cpus.size(); ++i) {
        // CPU_SET needs an index inside the set; returning here leaves *which untouched.
        if (cpus[i] < 0 || cpus[i] >= CPU_SETSIZE) return false;
        CPU_SET(cpus[i], &two);
        names << (i ? "," : "") << cpus[i];
    }
    *which = names.str();
    // An empty list fails, and *which is already written by then.
    return !cpus.empty() && sched_setaffinity(0, sizeof two, &two) == 0;
}
