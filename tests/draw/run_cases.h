// The three runs with their default parameters, for tests that hold for
// every run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "draw/drawblock.h"
#include "tests/draw/orbit_model.h"

namespace drawtest {

struct RunCase {
    const char* name;
    PFNTHREAD pfn;
    std::vector<double> params;
    const WorldWindow* window;
    ViewMatrix matrix640x480;  // the view matrix of its window on a 640 × 480 picture
};

inline const RunCase kRunCases[] = {
    {"Henon", HENONTHREAD, {1.4, 0.3}, &kHenonWindow, {14979, 31457, 343, 240}},
    {"Duffing", DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0}, &kDuffingWindow, {1048, 786, 320, 240}},
    {"Kam", KAMTHREAD, {1.3}, &kKamWindow, {27962, 20971, 320, 240}},
};

// Names parameterised cases by their name field.
struct CaseName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& param) const {
        return param.param.name;
    }
};

inline std::ostream& operator<<(std::ostream& os, const RunCase& c) { return os << c.name; }

}  // namespace drawtest
