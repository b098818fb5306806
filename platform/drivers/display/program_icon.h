// The program's icon at the sizes it is installed at, built into the
// binary from the same PNG files (platform/tools/vicon_main.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace vpm::display {

struct ProgramIcon {
    unsigned width, height;
    const uint32_t* argb;  // width x height pels, rows from the top, 0xAARRGGBB
};

// Smallest first.
std::span<const ProgramIcon> ProgramIcons();

}  // namespace vpm::display
