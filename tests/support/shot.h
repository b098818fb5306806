// A rectangle of an X screen (or of one window) as 0x00RRGGBB pels, what
// the end-to-end tests, the stress driver and the benches look at, and its
// PNG file for a person to look at after a failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Shot {
    int x0 = 0, y0 = 0;  // where its first pel is, in the screen's (or window's) pels
    int width = 0, height = 0;
    std::vector<uint32_t> pels;

    bool inside(int x, int y) const { return x >= x0 && y >= y0 && x < x0 + width && y < y0 + height; }
    // The pel at (x, y) of the screen; inside(x, y) must hold.
    uint32_t at(int x, int y) const { return pels[static_cast<size_t>(y - y0) * width + (x - x0)]; }
    // Pels of exactly rgb in the box x0 <= x < x1, y0 <= y < y1 (clipped
    // to the shot).
    int count(uint32_t rgb, int x0, int y0, int x1, int y1) const;
};

// The blocks of k x k pels laid from (x0, y0) across the box up to (x1,
// y1): how many are wholly rgb (a point drawn at scale k) and how many
// only in part (a point cut apart, or one not on the blocks' grid).
struct Blocks {
    int whole = 0, broken = 0;
};
Blocks CountBlocks(const Shot& shot, uint32_t rgb, int x0, int y0, int x1, int y1, int k);

// An X image as 0x00RRGGBB pels, row after row.
std::vector<uint32_t> RgbPelsOf(struct _XImage* image, int width, int height);

// Writes the shot to path (its folder is made); false on failure.
bool SavePng(const Shot& shot, const std::string& path);
