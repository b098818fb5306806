// Where the action bar's items and a pulldown's items go, and how they are
// drawn. Rectangles are pels, y downward: bar items relative to the menu
// window's top-left corner, pulldown items relative to the pulldown's.
#pragma once

#include <vector>

#include "platform/graphics/surface.h"
#include "platform/window/menu/menu_model.h"

namespace vpm::menu {

struct Colors {
    static constexpr uint32_t kBackground = 0x00F0F0F0u;
    static constexpr uint32_t kText = 0x00000000u;
    static constexpr uint32_t kDisabledText = 0x00909090u;
    static constexpr uint32_t kHighlight = 0x00000080u;
    static constexpr uint32_t kHighlightText = 0x00FFFFFFu;
    static constexpr uint32_t kHighlightDisabledText = 0x008080B0u;
    static constexpr uint32_t kEdge = 0x00808080u;
    static constexpr uint32_t kBorder = 0x00000000u;
};

// Action-bar items, left to right, within a bar of the given height.
std::vector<PelRect> LayoutBar(const std::vector<MenuItem>& bar, int barHeight);

struct PulldownLayout {
    int width = 0, height = 0;    // the whole pulldown with its border
    std::vector<PelRect> items;   // one per submenu item
};
PulldownLayout LayoutPulldown(const MenuItem& barItem, int minWidth);

// Draws an item's text (the "~" not drawn, its letter underlined) left
// aligned in r, centred vertically; clip limits the drawing.
void DrawItemText(Surface& s, const PelRect& clip, const PelRect& r, const std::string& text, uint32_t rgb);

// The bar into area of s (the menu window's area); selected: the
// highlighted item or -1.
void DrawBar(Surface& s, const PelRect& area, const std::vector<MenuItem>& bar, const std::vector<PelRect>& items,
             int selected);
// A pulldown into a surface of the layout's size.
void DrawPulldown(Surface& s, const MenuItem& barItem, const PulldownLayout& layout, int selected);

}  // namespace vpm::menu
