// What a surface knows of its pels without reading its memory: areas known
// to hold one colour that memory does not hold (yet). There are two, one
// over the other:
//  - the rows from rowsInMemory() to the bottom, all belowRgb(), not in
//    memory at all: a new surface, or one filled whole before anyone asked
//    for its rows, whose pages stay untouched (a full-screen picture is
//    megabytes of them). Rows go into memory from the top down, once;
//  - over everything, at most one fill that waits until its pels are next
//    wanted (an erase that a copy may yet overwrite whole): its area is to
//    hold its colour, whatever memory or the rows below say there.
// The surface (surface.h) decides when either goes into memory; this keeps
// what they are.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/graphics/checked.h"
#include "platform/graphics/page_aligned.h"
#include "platform/base/pel_rect.h"
#include "platform/graphics/pel_store.h"

namespace vpm {

struct PendingFill {
    PelRect area;  // device pels
    uint32_t rgb = 0;
};

class KnownColor {
public:
    explicit KnownColor(uint32_t rgb) : belowRgb_(rgb) {}

    int rowsInMemory() const { return rowsInMemory_; }
    uint32_t belowRgb() const { return belowRgb_; }
    // True while every pel is the one colour below: no row in memory and no
    // fill waiting.
    bool uniform() const { return rowsInMemory_ == 0 && !waiting_; }

    // Writes the colour below into the rows from rowsInMemory() down to
    // `rows` (padding too); from then on their pels are what memory holds.
    // Returns whether these were the first rows: every pel in memory then
    // holds the colour below.
    bool writeOut(PelStore& store, int rows) {
        const int from = rowsInMemory_;
        if (rows <= from) return false;
        VPM_CHECK(rows <= store.height());
        uint32_t* const first = store.row(from);
        const size_t count = static_cast<size_t>(rows - from) * store.pitch();
        MapInForWriting(first, count * sizeof(uint32_t));
        std::fill_n(first, count, belowRgb_);
        rowsInMemory_ = rows;
        return from == 0;
    }
    // The rows not in memory take another colour.
    void recolorBelow(uint32_t rgb) { belowRgb_ = rgb; }
    // Memory holds every row now (a new store written whole).
    void setAllInMemory(int rows) { rowsInMemory_ = rows; }

    bool waiting() const { return waiting_; }
    const PendingFill& waitingFill() const {
        VPM_CHECK(waiting_);
        return fill_;
    }
    void wait(const PendingFill& fill) {
        fill_ = fill;
        waiting_ = true;
    }
    PendingFill stopWaiting() {
        VPM_CHECK(waiting_);
        waiting_ = false;
        return fill_;
    }

private:
    int rowsInMemory_ = 0;
    uint32_t belowRgb_;
    bool waiting_ = false;
    PendingFill fill_;  // while waiting_
};

}  // namespace vpm
