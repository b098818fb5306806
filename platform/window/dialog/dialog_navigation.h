// Where the dialog keys move the focus, worked out on a list of the
// dialog's items in item order (the frame itself not included).
#pragma once

#include <vector>

#include "platform/types.h"

namespace vpm {

struct NavigationItem {
    ULONG style = 0;         // WS_TABSTOP and WS_GROUP are what count
    bool focusable = false;  // visible, enabled and not a static text
};

// The next (or, backward, previous) focusable WS_TABSTOP item after
// current, wrapping around; current -1 starts before the first item. -1
// when no item qualifies; current itself when it is the only one.
int NextTabStop(const std::vector<NavigationItem>& items, int current, bool backward);

// The first focusable WS_TABSTOP item, or -1.
int FirstTabStop(const std::vector<NavigationItem>& items);

// The next (or previous) focusable item of current's group, wrapping within
// the group. A group runs from an item with WS_GROUP up to before the next
// item with WS_GROUP (items before the first WS_GROUP form a group of their
// own). -1 for a current outside the list; current when nothing else in
// the group qualifies.
int NextInGroup(const std::vector<NavigationItem>& items, int current, bool backward);

}  // namespace vpm
