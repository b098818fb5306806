/*
 * Works out where the items of an action bar and its pulldowns lie, and paints them there. Layout
 * gives one rectangle per item, in item order, and drawing pairs them again by index, so a changed
 * item list or text needs a new layout before it is drawn. Bar rectangles are relative to the bar
 * and shifted to its area when drawn; pulldown rectangles are used as they are, on a surface of
 * the pulldown's own. A selected index that matches no item, such as -1, highlights nothing.
 */
#include "platform/window/menu/menu_layout.h"

#include <algorithm>

#include "platform/graphics/text.h"
#include "platform/win.h"

namespace vpm::menu {

namespace {

// Layout and DrawItemText must use the same padding, or the text would not fit the width reserved
// for it.
int padding() { return std::max(text::SystemFont().avgCharWidth, 4); }
int itemHeight() { return text::SystemFont().lineHeight + 4; }
constexpr int kSeparatorHeight = 6;
constexpr int kBarLeft = 2;

int textWidthOf(const std::string& t) {
    int mnemonic;
    std::string shown = StripMnemonic(t, &mnemonic);
    return text::TextWidth(shown.data(), static_cast<int>(shown.size()));
}

}  // namespace

std::vector<PelRect> LayoutBar(const std::vector<MenuItem>& bar, int barHeight) {
    std::vector<PelRect> out;
    int x = kBarLeft;
    // The bottom row is the bar's edge line.
    int bottom = std::max(barHeight - 1, 0);
    for (const MenuItem& m : bar) {
        // Neighbours touch: with padding 8 and a text 40 wide, the first item spans 2 to 58 and
        // the next starts at 58.
        int w = textWidthOf(m.text) + 2 * padding();
        out.push_back(PelRect{x, 0, x + w, bottom});
        x += w;
    }
    return out;
}

PulldownLayout LayoutPulldown(const MenuItem& barItem, int minWidth) {
    PulldownLayout l;
    int widest = 0;
    for (const MenuItem& m : barItem.submenu) widest = std::max(widest, textWidthOf(m.text));
    // The 2 is for the side borders. With padding 8 and a widest text of 100 the pulldown is 134
    // wide, unless minWidth is more.
    l.width = std::max(widest + 4 * padding() + 2, minWidth);
    // Row 0 is the top border. With items 20 high, item, separator, item start at 1, 21 and 27 and
    // end at 47, so the height is 48 with the bottom border.
    int y = 1;
    for (const MenuItem& m : barItem.submenu) {
        int h = m.separator() ? kSeparatorHeight : itemHeight();
        l.items.push_back(PelRect{1, y, l.width - 1, y + h});
        y += h;
    }
    l.height = y + 1;
    return l;
}

void DrawItemText(Surface& s, const PelRect& clip, const PelRect& r, const std::string& t, uint32_t rgb) {
    const text::FontMetrics& fm = text::SystemFont();
    int mnemonic;
    std::string shown = StripMnemonic(t, &mnemonic);
    int x = r.x0 + padding();
    // Centres the line: height 20, line height 16 and ascent 12 put the baseline 14 below r.y0.
    int baseline = r.y0 + (r.height() - fm.lineHeight) / 2 + fm.ascent;
    PelRect c = Intersect(clip, r);
    text::DrawText(s, c, x, baseline, shown.data(), static_cast<int>(shown.size()), rgb);
    if (mnemonic >= 0) {
        int ux = x + text::TextWidth(shown.data(), mnemonic);
        int uw = text::CharAdvance(static_cast<unsigned char>(shown[static_cast<size_t>(mnemonic)]));
        // Kept inside the item's last row when the font leaves little room below the baseline.
        int uy = std::min(baseline + 1 + std::max(fm.descent / 3, 0), r.y1 - 1);
        FillRect(s, Intersect(c, PelRect{ux, uy, ux + std::max(uw - 1, 1), uy + 1}), rgb);
    }
}

void DrawBar(Surface& s, const PelRect& area, const std::vector<MenuItem>& bar, const std::vector<PelRect>& items,
             int selected) {
    FillRect(s, area, Colors::kBackground);
    if (area.height() > 0) FillRect(s, PelRect{area.x0, area.y1 - 1, area.x1, area.y1}, Colors::kEdge);
    // Stops at the shorter list, so a layout of another length is never read past its end.
    for (size_t i = 0; i < bar.size() && i < items.size(); i++) {
        PelRect r{area.x0 + items[i].x0, area.y0 + items[i].y0, area.x0 + items[i].x1, area.y0 + items[i].y1};
        bool hi = static_cast<int>(i) == selected;
        if (hi) FillRect(s, Intersect(r, area), Colors::kHighlight);
        uint32_t fg = bar[i].disabled() ? (hi ? Colors::kHighlightDisabledText : Colors::kDisabledText)
                                        : (hi ? Colors::kHighlightText : Colors::kText);
        DrawItemText(s, area, r, bar[i].text, fg);
    }
}

void DrawPulldown(Surface& s, const MenuItem& barItem, const PulldownLayout& layout, int selected) {
    PelRect all = s.logicalBounds();
    FillRect(s, all, Colors::kBackground);
    FillRect(s, PelRect{0, 0, all.x1, 1}, Colors::kBorder);
    FillRect(s, PelRect{0, all.y1 - 1, all.x1, all.y1}, Colors::kBorder);
    FillRect(s, PelRect{0, 0, 1, all.y1}, Colors::kBorder);
    FillRect(s, PelRect{all.x1 - 1, 0, all.x1, all.y1}, Colors::kBorder);
    for (size_t i = 0; i < barItem.submenu.size() && i < layout.items.size(); i++) {
        const MenuItem& m = barItem.submenu[i];
        const PelRect& r = layout.items[i];
        // Handled before the selection is looked at, so a separator is never highlighted.
        if (m.separator()) {
            int y = r.y0 + r.height() / 2;
            FillRect(s, PelRect{r.x0 + 2, y, r.x1 - 2, y + 1}, Colors::kEdge);
            continue;
        }
        bool hi = static_cast<int>(i) == selected;
        if (hi) FillRect(s, r, Colors::kHighlight);
        uint32_t fg = m.disabled() ? (hi ? Colors::kHighlightDisabledText : Colors::kDisabledText)
                                   : (hi ? Colors::kHighlightText : Colors::kText);
        DrawItemText(s, all, r, m.text, fg);
        if (m.attribute & MIA_CHECKED) {
            // A square of 3 by 3 pels left of the text; in an item 20 high it covers rows 9 to 11.
            int cy = r.y0 + r.height() / 2;
            FillRect(s, PelRect{r.x0 + 3, cy - 1, r.x0 + 6, cy + 2}, fg);
        }
    }
}

}  // namespace vpm::menu
