// Dialog units: a quarter of the system font's character cell horizontally
// and an eighth of it vertically, so a dialog keeps its proportions with
// whatever font the display gives.
#pragma once

namespace vpm {

struct DialogUnitScale {
    int cellWidth = 8;
    int cellHeight = 16;
};

// The scale of the system font in use.
DialogUnitScale SystemDialogUnits();

// Dialog units to pels, rounded down (also below zero, so a row of items
// keeps its order on both sides of the origin).
int DialogUnitsToPelsX(int du, const DialogUnitScale& scale);
int DialogUnitsToPelsY(int du, const DialogUnitScale& scale);

}  // namespace vpm
