// What the menu window tells the rest of the window manager (and the test
// API) about its state.
#pragma once

#include "platform/graphics/surface.h"
#include "platform/win.h"

namespace vpm {

// True while a pulldown of the menu is open; *barIndex the action-bar item.
bool MenuPulldownOpen(HWND menu, int* barIndex);
// True while the menu has the keyboard (menu mode).
bool MenuActive(HWND menu);
// Where an item is in the top-level window's surface (y downward): an
// action-bar item, or an item of the open pulldown.
bool MenuItemSurfaceRect(HWND menu, USHORT id, PelRect* rect);
// The width the action bar needs to show all of its items.
int MenuBarWidth(HWND menu);

}  // namespace vpm
