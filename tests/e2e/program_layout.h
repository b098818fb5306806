// Where the program puts its action bar and pulldown items in its window,
// worked out with the program's own pieces: its compiled menu template, the
// frame's action-bar height and the menu layout, all in the system font the
// program finds. Another font or spacing moves these places with it
// instead of breaking the tests.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/surface.h"
#include "platform/types.h"

struct PulldownPlace {
    USHORT id = 0;         // the action-bar item's
    vpm::PelRect barItem;  // in the window, y downward
    vpm::PelRect pulldown;  // the whole pulldown, border included
    std::vector<USHORT> itemIds;
    std::vector<vpm::PelRect> items;  // in the window, one per item
};

struct ProgramLayout {
    int barHeight = 0;  // the client starts below it
    std::vector<PulldownPlace> bar;

    const PulldownPlace* barItem(USHORT id) const;
    // The index of item id in bar item barId's pulldown, or -1.
    int indexInPulldown(USHORT barId, USHORT id) const;
};

// For the main window at windowWidth pels wide. False, with the reason in
// *error, when the program's menu cannot be read.
bool ComputeProgramLayout(int windowWidth, ProgramLayout* layout, std::string* error);

inline int CentreX(const vpm::PelRect& r) { return (r.x0 + r.x1) / 2; }
inline int CentreY(const vpm::PelRect& r) { return (r.y0 + r.y1) / 2; }
