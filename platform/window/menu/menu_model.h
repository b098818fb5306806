// The items of a menu: the action bar and its pulldowns, with their
// attributes. Pure data; the menu window draws and drives it.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window/resources.h"

namespace vpm {

struct MenuItem {
    USHORT id = 0;
    USHORT style = 0;      // MIS_*
    USHORT attribute = 0;  // MIA_*
    std::string text;      // code page 850, "~" before the mnemonic
    std::vector<MenuItem> submenu;

    bool disabled() const;
    bool separator() const;
    bool selectable() const;  // not disabled, not a separator
};

class MenuModel {
public:
    MenuModel() = default;
    explicit MenuModel(const std::vector<MenuItemDef>& bar);

    std::vector<MenuItem>& bar() { return bar_; }
    const std::vector<MenuItem>& bar() const { return bar_; }

    // The item with this id on the action bar, or with includeSubmenus
    // also in the pulldowns; null when there is none.
    MenuItem* find(USHORT id, bool includeSubmenus);
    // Sets the bits of mask to those of values; false for an unknown id.
    bool setAttribute(USHORT id, bool includeSubmenus, USHORT mask, USHORT values);
    // The item's attribute bits under mask; 0 for an unknown id.
    USHORT queryAttribute(USHORT id, bool includeSubmenus, USHORT mask);

    // The action-bar item whose mnemonic is ch (case-insensitive), or -1.
    int barIndexOfMnemonic(unsigned char ch) const;

private:
    std::vector<MenuItem> bar_;
};

// The byte after the first "~" (lower-cased for ASCII), or 0.
unsigned char MnemonicOf(const std::string& text);
// The text without its "~" marks, and the index (in the result) of the
// mnemonic character or -1.
std::string StripMnemonic(const std::string& text, int* mnemonicIndex);

}  // namespace vpm
