#include "platform/window/dialog/dialog_layout.h"

namespace vpm {

namespace {

DialogItemLayout toPels(const DialogItemDef& d, const DialogUnitScale& scale, int parent) {
    DialogItemLayout item;
    item.classNumber = d.classNumber;
    item.className = d.className;
    item.id = d.id;
    item.text = d.text;
    item.style = d.style;
    item.x = DialogUnitsToPelsX(d.x, scale);
    item.y = DialogUnitsToPelsY(d.y, scale);
    item.cx = DialogUnitsToPelsX(d.cx, scale);
    item.cy = DialogUnitsToPelsY(d.cy, scale);
    item.parent = parent;
    item.ctlData = d.ctlData;
    return item;
}

}  // namespace

bool LayoutDialogTemplate(const DialogTemplateDef& def, const DialogUnitScale& scale, DialogLayout* out) {
    if (def.items.empty()) return false;
    DialogLayout layout;
    layout.window = toPels(def.items[0], scale, -1);
    // Walked in item order with a stack of open parents (no recursion, so
    // a deep template cannot exhaust the stack): each holds its layout
    // index and how many of its children are still to come.
    struct Open {
        int index;
        int remaining;
    };
    std::vector<Open> open{{-1, def.items[0].children}};
    for (size_t next = 1; next < def.items.size() && !open.empty();) {
        if (open.back().remaining == 0) {
            open.pop_back();
            continue;
        }
        open.back().remaining--;
        layout.items.push_back(toPels(def.items[next], scale, open.back().index));
        int self = static_cast<int>(layout.items.size()) - 1;
        if (def.items[next].children > 0) open.push_back({self, def.items[next].children});
        next++;
    }
    // iItemFocus counts the dialog window as item 0.
    if (def.focusItem != 0xFFFF && def.focusItem >= 1 && static_cast<size_t>(def.focusItem) <= layout.items.size())
        layout.focusItem = def.focusItem - 1;
    *out = std::move(layout);
    return true;
}

}  // namespace vpm
