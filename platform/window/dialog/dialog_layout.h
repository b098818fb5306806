// A dialog's windows in pels, ready to create: the dialog window and its
// items, each item naming the item it is a child of. Made from a template
// (dialog units) or built directly (the message box).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window/dialog/dialog_units.h"
#include "platform/window/resources.h"

namespace vpm {

struct DialogItemLayout {
    USHORT classNumber = 0;  // a predefined class (1 frame, 3 button, 5 static, 6 entry field) ...
    std::string className;   // ... or a registered class name when classNumber is 0
    USHORT id = 0;
    std::string text;  // code page 850 bytes
    ULONG style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // pels, lower-left corner in the parent
    int parent = -1;                   // index of the parent item, -1 for the dialog window
    std::vector<uint8_t> ctlData;
};

struct DialogLayout {
    DialogItemLayout window;              // the dialog itself; x, y relative to the dialog's parent
    std::vector<DialogItemLayout> items;  // in item order
    int focusItem = -1;                   // index into items of the item named for the focus, -1 for none
};

// The template's items in pels. Item 0 is the dialog window; its cChildren
// items follow, each followed in turn by its own cChildren items. Items
// past the dialog's tree are left out. False for a template without items.
bool LayoutDialogTemplate(const DialogTemplateDef& def, const DialogUnitScale& scale, DialogLayout* out);

}  // namespace vpm
