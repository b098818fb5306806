// An X image as 0x00RRGGBB pels, row after row: what screenshots of the
// end-to-end tests and the stress driver compare.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

std::vector<uint32_t> RgbPelsOf(XImage* image, int width, int height);
