/*
 * Scales dialog units by the system font's cell, held to at least one pel each way.
 */
#include "platform/window/dialog/dialog_units.h"

#include <algorithm>

#include "platform/graphics/text.h"

namespace vpm {

namespace {

int floorScaled(int du, int cell, int divisor) {
    long long v = static_cast<long long>(du) * std::max(cell, 1);
    long long q = v / divisor;
    // Integer division drops toward zero, so negatives need one less: -3 units with a cell width
    // of 7 give -21 / 4 = -5, corrected to -6.
    if (v % divisor != 0 && v < 0) q--;
    return static_cast<int>(q);
}

}  // namespace

DialogUnitScale SystemDialogUnits() {
    const text::FontMetrics& m = text::SystemFont();
    return DialogUnitScale{std::max(m.avgCharWidth, 1), std::max(m.lineHeight, 1)};
}

int DialogUnitsToPelsX(int du, const DialogUnitScale& scale) { return floorScaled(du, scale.cellWidth, 4); }

int DialogUnitsToPelsY(int du, const DialogUnitScale& scale) { return floorScaled(du, scale.cellHeight, 8); }

}  // namespace vpm
