// The menu window class (WC_MENU): the frame's action bar with its
// pulldowns, driven by mouse and keyboard as desktop menus are. An open
// pulldown is an overlay over the frame's surface, so the drawing thread
// blitting into the client never overwrites it.
#include <algorithm>
#include <memory>
#include <new>

#include "platform/graphics/device.h"
#include "platform/graphics/pel_memory.h"
#include "platform/window/geometry.h"
#include "platform/window/host.h"
#include "platform/window/menu/menu.h"
#include "platform/window/menu/menu_layout.h"
#include "platform/window/menu/menu_model.h"
#include "platform/window/messages.h"
#include "platform/window/predefined.h"
#include "platform/window/window_table.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

namespace vpm {

namespace {

// Idle: the menu has neither selection nor capture. Bar: an item is highlighted with nothing open.
// Pulldown: the highlighted item's submenu is shown as an overlay.
enum class Mode { Idle, Bar, Pulldown };

// Lives in the window's record and goes with it, so a reference to it may dangle after any call
// that can destroy the window.
struct MenuData : WindowExtra {
    MenuModel model;
    Mode mode = Mode::Idle;
    // Both selections are indexes, -1 for none; pullSel may be -1 while a pulldown is open, barSel
    // may not.
    int barSel = -1;
    int pullSel = -1;
    HWND previousFocus = 0;
    bool leaving = false;  // exitMode is moving the focus back
    // The open pulldown: its pels, layout and place in the top-level
    // surface.
    std::shared_ptr<Surface> overlay;
    // Item rectangles here are relative to pulldownRect, which is in surface coordinates. Both
    // date from the last renderPulldown, so hit tests match what is on screen.
    menu::PulldownLayout pulldown;
    PelRect pulldownRect;
};

// Null for a window that is gone, is no menu, or has not yet handled WM_CREATE.
MenuData* dataOf(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    return w ? dynamic_cast<MenuData*>(w->extra.get()) : nullptr;
}

int barHeightOf(HWND hwnd) {
    Window* w = FindWindow(hwnd);
    return w ? w->cy : 0;
}

// Computed anew at each call, so a change of the bar's height needs no update elsewhere.
std::vector<PelRect> barLayout(HWND hwnd, MenuData& d) { return menu::LayoutBar(d.model.bar(), barHeightOf(hwnd)); }

// A bar item's rectangle in the top-level surface.
PelRect barItemInSurface(HWND hwnd, MenuData& d, int index) {
    // Only tells whether any of the window is visible; the clipped area would give a wrong origin
    // for the items.
    PelRect area = SurfaceArea(hwnd);
    Window* w = FindWindow(hwnd);
    Window* top = FindWindow(TopLevelOf(hwnd));
    if (!w || !top || area.empty()) return PelRect{};
    // The unclipped origin of the menu window in the surface.
    int ox, oy;
    OffsetInTopLevel(hwnd, &ox, &oy);
    // Turns the lower-left offset into a row from the top: with top->cy = 400, oy = 370 and w->cy
    // = 24 the bar starts at row 6.
    int originY = top->cy - (oy + w->cy);
    auto items = barLayout(hwnd, d);
    if (index < 0 || index >= static_cast<int>(items.size())) return PelRect{};
    const PelRect& r = items[static_cast<size_t>(index)];
    return PelRect{ox + r.x0, originY + r.y0, ox + r.x1, originY + r.y1};
}

bool hasSubmenu(const MenuItem& m) { return !m.submenu.empty(); }

// Tries each item once, starting next to from and ending with from itself, and wraps at both ends.
// A lone selectable item is therefore found again from its own place; -1 means none can be
// selected.
int nextSelectable(const MenuItem& barItem, int from, int step) {
    int n = static_cast<int>(barItem.submenu.size());
    if (n == 0) return -1;
    for (int k = 1; k <= n; k++) {
        // The remainder keeps the sign of a negative number, so n is added: from 0 upward in a
        // list of 3, -1 becomes 2.
        int i = ((from + step * k) % n + n) % n;
        if (barItem.submenu[static_cast<size_t>(i)].selectable()) return i;
    }
    return -1;
}

void redrawBar(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Brings the overlay in line with mode, barSel and pullSel: it closes the pulldown unless the mode
// is Pulldown, and otherwise lays it out and draws it again. Whoever changes one of these fields
// calls this afterwards.
void renderPulldown(HWND hwnd, MenuData& d) {
    HWND top = TopLevelOf(hwnd);
    if (d.mode != Mode::Pulldown || d.barSel < 0) {
        // The host is told only if something was open, so leaving the bare bar costs no present.
        if (d.overlay) SetOverlay(top, nullptr, PelRect{});
        d.overlay.reset();
        d.pulldownRect = PelRect{};
        return;
    }
    const MenuItem& item = d.model.bar()[static_cast<size_t>(d.barSel)];
    PelRect anchor = barItemInSurface(hwnd, d, d.barSel);
    d.pulldown = menu::LayoutPulldown(item, anchor.width());
    Window* t = FindWindow(top);
    // In a window 300 wide, a pulldown 120 wide under an item at x = 220 would end at 340, so it
    // moves left to 180. One wider than the window starts at 0 and is cut off on the right.
    int x = anchor.x0;
    // Kept inside the window where it fits, as a desktop shifts a menu.
    if (t && x + d.pulldown.width > t->cx) x = std::max(t->cx - d.pulldown.width, 0);
    int y = anchor.y1 + 1;
    d.pulldownRect = PelRect{x, y, x + d.pulldown.width, y + d.pulldown.height};
    // A new surface each time rather than drawing into the old one, which was handed to the host
    // and may still be in use for presenting.
    std::shared_ptr<Surface> surface;
    try {
        surface = std::make_shared<Surface>(std::max(d.pulldown.width, 1), std::max(d.pulldown.height, 1),
                                            menu::Colors::kBackground, wm::Driver().scale());
    } catch (const std::bad_alloc&) {
        // This must not return: surface would be null in the lines below.
        ExitForMissingPels("a pulldown surface", std::max(d.pulldown.width, 1), std::max(d.pulldown.height, 1));
    }
    {
        // The lock covers the drawing only and is released before the surface is handed over.
        std::lock_guard lock(surface->mutex());
        menu::DrawPulldown(*surface, item, d.pulldown, d.pullSel);
    }
    d.overlay = surface;
    SetOverlay(top, surface, d.pulldownRect);
}

void enterMode(HWND hwnd, MenuData& d) {
    if (d.mode != Mode::Idle) return;
    d.mode = Mode::Bar;
    // Must be read before the focus moves to the menu, or exitMode would have no window to give it
    // back to.
    d.previousFocus = WinQueryFocus(HWND_DESKTOP, FALSE);
    WinSetFocus(HWND_DESKTOP, hwnd);
    // A click anywhere while the menu is active comes here, so a click
    // elsewhere can close it.
    WinSetCapture(HWND_DESKTOP, hwnd);
}

// With restoreFocus the focus change can destroy the menu, so callers must not touch d, or an item
// of its model, after this returns.
void exitMode(HWND hwnd, MenuData& d, bool restoreFocus) {
    if (d.mode == Mode::Idle) return;
    // Set before anything else, so that a nested call, such as one from the WM_SETFOCUS sent
    // below, returns at once.
    d.mode = Mode::Idle;
    d.barSel = -1;
    d.pullSel = -1;
    renderPulldown(hwnd, d);
    // Another window may have taken the capture meanwhile; it is not taken from it.
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
    redrawBar(hwnd);
    if (restoreFocus && WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd) {
        HWND back = d.previousFocus;
        // If the earlier focus window is gone or was the menu itself, the frame's client gets the
        // focus.
        if (!FindWindow(back) || back == hwnd) back = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT, FALSE), FID_CLIENT);
        d.leaving = true;
        // Cleared before the focus call because d may no longer exist after it.
        d.previousFocus = 0;
        WinSetFocus(HWND_DESKTOP, back);
        // The focus change may have destroyed the menu; look again.
        if (MenuData* again = dataOf(hwnd)) again->leaving = false;
        return;
    }
    d.previousFocus = 0;
}

// Shows the bar item highlighted, with its pulldown open when it can be.
void selectBarItem(HWND hwnd, MenuData& d, int index, bool open, bool firstItem) {
    // Does nothing when the menu is already active, so moving between items keeps the focus window
    // remembered at the start.
    enterMode(hwnd, d);
    d.barSel = index;
    d.pullSel = -1;
    const MenuItem& item = d.model.bar()[static_cast<size_t>(index)];
    // A disabled item, or one without a submenu, is only highlighted, even when open is asked for.
    if (open && !item.disabled() && hasSubmenu(item)) {
        d.mode = Mode::Pulldown;
        // Starting from -1 the search looks at item 0 first. Keyboard callers ask for this; the
        // mouse opens with nothing highlighted.
        if (firstItem) d.pullSel = nextSelectable(item, -1, 1);
    } else {
        d.mode = Mode::Bar;
    }
    renderPulldown(hwnd, d);
    redrawBar(hwnd);
}

void choose(HWND hwnd, MenuData& d, const MenuItem& item, bool byMouse) {
    // Copied first, since item belongs to the menu's data, which may be gone after exitMode.
    USHORT id = item.id;
    exitMode(hwnd, d, true);
    HWND frame = WinQueryWindow(hwnd, QW_PARENT, FALSE);
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    // The command goes to the frame's client, else to the menu's owner, else to the frame itself.
    HWND target = client ? client : (WinQueryWindow(hwnd, QW_OWNER, FALSE) ? WinQueryWindow(hwnd, QW_OWNER, FALSE) : frame);
    // Posted after the menu has closed, so the command runs from the message loop with the focus
    // already back.
    WinPostMsg(target, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, byMouse ? TRUE : FALSE));
}

// Hit test in the top-level surface: a bar item, or a pulldown item.
struct Hit {
    // A point over the pulldown leaves bar at -1; item stays -1 there if it touches no item, as on
    // the border.
    int bar = -1;
    int item = -1;
    bool inPulldown = false;
};

Hit hitTest(HWND hwnd, MenuData& d, MPARAM mp1) {
    Hit h;
    // With the capture held the point may lie outside the menu window. Without the sign a y of -50
    // would be read as 65486.
    LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    Window* w = FindWindow(hwnd);
    Window* top = FindWindow(TopLevelOf(hwnd));
    if (!w || !top) return h;
    int ox, oy;
    OffsetInTopLevel(hwnd, &ox, &oy);
    int sx = ox + x;
    // Rows count from 0 at the top: with top->cy = 400, oy = 370 and y = -30 the point is on row
    // 399 - 340 = 59.
    int sy = top->cy - 1 - (oy + y);
    // Tested before the bar and final once inside, so a bar item lying under the pulldown is not
    // hit through it.
    if (d.mode == Mode::Pulldown && !d.pulldownRect.empty() && sx >= d.pulldownRect.x0 && sx < d.pulldownRect.x1 &&
        sy >= d.pulldownRect.y0 && sy < d.pulldownRect.y1) {
        h.inPulldown = true;
        int px = sx - d.pulldownRect.x0, py = sy - d.pulldownRect.y0;
        for (size_t i = 0; i < d.pulldown.items.size(); i++) {
            const PelRect& r = d.pulldown.items[i];
            if (px >= r.x0 && px < r.x1 && py >= r.y0 && py < r.y1) h.item = static_cast<int>(i);
        }
        return h;
    }
    for (int i = 0; i < static_cast<int>(d.model.bar().size()); i++) {
        PelRect r = barItemInSurface(hwnd, d, i);
        if (sx >= r.x0 && sx < r.x1 && sy >= r.y0 && sy < r.y1) h.bar = i;
    }
    return h;
}

// The pointer leads into the model and holds only as long as the menu's data does. An index of -1
// gives null, so callers can pass a selection unchecked.
const MenuItem* pulldownItem(MenuData& d, int index) {
    if (d.barSel < 0 || index < 0) return nullptr;
    const MenuItem& bar = d.model.bar()[static_cast<size_t>(d.barSel)];
    if (index >= static_cast<int>(bar.submenu.size())) return nullptr;
    return &bar.submenu[static_cast<size_t>(index)];
}

void buttonDown(HWND hwnd, MenuData& d, MPARAM mp1) {
    Hit h = hitTest(hwnd, d, mp1);
    if (h.inPulldown) {
        // A press only moves the highlight; the choice is made when the button is released.
        if (h.item != d.pullSel) {
            d.pullSel = h.item;
            renderPulldown(hwnd, d);
        }
        return;
    }
    if (h.bar >= 0) {
        const MenuItem& item = d.model.bar()[static_cast<size_t>(h.bar)];
        if (d.mode == Mode::Pulldown && d.barSel == h.bar) {
            exitMode(hwnd, d, true);  // a second click closes it
        } else if (item.disabled()) {
            // A disabled item does not open; an active menu just closes.
            exitMode(hwnd, d, true);
        } else if (!hasSubmenu(item)) {
            // An item with no submenu is a command of its own and runs on the press.
            choose(hwnd, d, item, true);
        } else {
            selectBarItem(hwnd, d, h.bar, true, false);
        }
        return;
    }
    // A click beside the menu closes it; in Idle mode this has no effect.
    exitMode(hwnd, d, true);
}

// A release over the bar does nothing, so a pulldown stays open after a plain click, while
// pressing on the bar, dragging down and releasing on an item chooses it.
void buttonUp(HWND hwnd, MenuData& d, MPARAM mp1) {
    Hit h = hitTest(hwnd, d, mp1);
    if (!h.inPulldown) return;
    const MenuItem* item = pulldownItem(d, h.item);
    if (item && item->selectable()) choose(hwnd, d, *item, true);
}

void mouseMove(HWND hwnd, MenuData& d, MPARAM mp1) {
    if (d.mode != Mode::Pulldown) return;
    Hit h = hitTest(hwnd, d, mp1);
    if (h.inPulldown) {
        const MenuItem* item = pulldownItem(d, h.item);
        int sel = item && item->selectable() ? h.item : -1;
        // Drawing only on a change avoids a new surface for each pel the pointer moves.
        if (sel != d.pullSel) {
            d.pullSel = sel;
            renderPulldown(hwnd, d);
        }
    } else if (h.bar >= 0 && h.bar != d.barSel) {
        const MenuItem& item = d.model.bar()[static_cast<size_t>(h.bar)];
        // With one pulldown open, sliding along the bar opens the others. Items that can't open
        // leave the present one in place, as does a pointer outside the menu.
        if (!item.disabled() && hasSubmenu(item)) selectBarItem(hwnd, d, h.bar, true, false);
    }
}

// TRUE means the key was taken. The input code relies on this for Alt keys: on FALSE it passes the
// key to the focus window.
MRESULT keyDown(HWND hwnd, MenuData& d, USHORT fs, USHORT ch, USHORT vk) {
    int barCount = static_cast<int>(d.model.bar().size());
    // Also keeps barCount from being a zero divisor below.
    if (barCount == 0) return FALSE;
    // A mnemonic: with Alt at any time, alone while the bar is active.
    bool mnemonicKey = (fs & KC_CHAR) && ch && ((fs & KC_ALT) || d.mode == Mode::Bar);
    if (mnemonicKey) {
        int index = d.model.barIndexOfMnemonic(static_cast<unsigned char>(ch));
        if (index >= 0) {
            const MenuItem& item = d.model.bar()[static_cast<size_t>(index)];
            if (item.disabled()) {
                if (d.mode == Mode::Idle) return TRUE;  // taken, but nothing opens
                // An active menu moves its highlight to the disabled item and closes any open
                // pulldown.
                selectBarItem(hwnd, d, index, false, false);
            } else if (!hasSubmenu(item)) {
                choose(hwnd, d, item, false);
            } else {
                selectBarItem(hwnd, d, index, true, true);
            }
            return TRUE;
        }
        // Alt with a letter that belongs to no bar item is left to the focus window.
        if (d.mode == Mode::Idle) return FALSE;
    }
    if (d.mode == Mode::Idle) return FALSE;
    if (d.mode == Mode::Pulldown && (fs & KC_CHAR) && ch && !(fs & KC_VIRTUALKEY)) {
        // Wrapping the typed character as "~" plus itself sends it through the same lower-casing
        // as the item's text: "S" becomes "s" and matches "~Save". Items without a mnemonic give 0
        // and are passed over. A character that matches nothing is still swallowed.
        const MenuItem& bar = d.model.bar()[static_cast<size_t>(d.barSel)];
        for (const MenuItem& m : bar.submenu)
            if (m.selectable() && MnemonicOf(m.text) && MnemonicOf(m.text) == MnemonicOf(std::string("~") + static_cast<char>(ch))) {
                choose(hwnd, d, m, false);
                return TRUE;
            }
        return TRUE;
    }
    if (!(fs & KC_VIRTUALKEY)) return TRUE;  // the active menu takes every key
    switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
        int step = vk == VK_LEFT ? -1 : 1;
        // Wraps at both ends: with 4 items, Left from 0 gives -1, then 3; Right from 3 gives 4,
        // then 0.
        int index = ((d.barSel < 0 ? 0 : d.barSel + step) % barCount + barCount) % barCount;
        // The neighbour opens only if a pulldown was open before. Passing an item without a
        // submenu drops to Bar mode, so the next one stays closed.
        selectBarItem(hwnd, d, index, d.mode == Mode::Pulldown, true);
        return TRUE;
    }
    case VK_DOWN:
    case VK_UP: {
        int step = vk == VK_UP ? -1 : 1;
        if (d.mode == Mode::Bar) {
            selectBarItem(hwnd, d, std::max(d.barSel, 0), true, true);
            return TRUE;
        }
        const MenuItem& bar = d.model.bar()[static_cast<size_t>(d.barSel)];
        // With nothing highlighted, Down starts from -1 and reaches item 0, while Up starts from 0
        // and wraps to the last: in a list of 5, -1 becomes 4.
        int next = nextSelectable(bar, d.pullSel < 0 ? (step > 0 ? -1 : 0) : d.pullSel, step);
        if (next != d.pullSel) {
            d.pullSel = next;
            renderPulldown(hwnd, d);
        }
        return TRUE;
    }
    case VK_NEWLINE:
    case VK_ENTER:
        if (d.mode == Mode::Bar) {
            // Enter runs an item without a submenu and opens one that has it; a disabled item just
            // stays highlighted.
            const MenuItem& item = d.model.bar()[static_cast<size_t>(std::max(d.barSel, 0))];
            if (!item.disabled() && !hasSubmenu(item))
                choose(hwnd, d, item, false);
            else
                selectBarItem(hwnd, d, std::max(d.barSel, 0), true, true);
        } else if (const MenuItem* item = pulldownItem(d, d.pullSel); item && item->selectable()) {
            choose(hwnd, d, *item, false);
        }
        return TRUE;
    case VK_ESC:
        // Escape goes back one level at a time: from the pulldown to the bar, then out of the
        // menu.
        if (d.mode == Mode::Pulldown)
            selectBarItem(hwnd, d, d.barSel, false, false);
        else
            exitMode(hwnd, d, true);
        return TRUE;
    case VK_F10:
        exitMode(hwnd, d, true);
        return TRUE;
    }
    return TRUE;
}

}  // namespace

bool MenuPulldownOpen(HWND menu, int* barIndex) {
    MenuData* d = dataOf(menu);
    // *barIndex is written only when the result is true.
    if (!d || d->mode != Mode::Pulldown) return false;
    *barIndex = d->barSel;
    return true;
}

bool MenuActive(HWND menu) {
    MenuData* d = dataOf(menu);
    return d && d->mode != Mode::Idle;
}

bool MenuItemSurfaceRect(HWND menu, USHORT id, PelRect* rect) {
    MenuData* d = dataOf(menu);
    if (!d) return false;
    // Bar items are searched first, so an id used in both places yields the bar item. A pulldown
    // item has a place only while its pulldown is open.
    for (int i = 0; i < static_cast<int>(d->model.bar().size()); i++)
        if (d->model.bar()[static_cast<size_t>(i)].id == id) {
            *rect = barItemInSurface(menu, *d, i);
            return !rect->empty();
        }
    if (d->mode != Mode::Pulldown || d->barSel < 0) return false;
    const MenuItem& bar = d->model.bar()[static_cast<size_t>(d->barSel)];
    for (size_t i = 0; i < bar.submenu.size() && i < d->pulldown.items.size(); i++)
        if (bar.submenu[i].id == id) {
            const PelRect& r = d->pulldown.items[i];
            *rect = PelRect{d->pulldownRect.x0 + r.x0, d->pulldownRect.y0 + r.y0, d->pulldownRect.x0 + r.x1,
                            d->pulldownRect.y0 + r.y1};
            return true;
        }
    return false;
}

MRESULT MenuWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        Window* w = FindWindow(hwnd);
        auto data = std::make_unique<MenuData>();
        // Without item definitions the model stays empty, and such a menu neither starts menu mode
        // nor takes keys.
        if (auto* items = static_cast<const std::vector<MenuItemDef>*>(w->createData)) data->model = MenuModel(*items);
        w->createData = nullptr;  // the caller's, gone after creation
        w->extra = std::move(data);
        return 0;
    }
    MenuData* d = dataOf(hwnd);
    if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case MM_SETITEMATTR: {
        // mp1 carries the id and whether to search submenus, mp2 the mask and the new bits.
        bool ok = d->model.setAttribute(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        if (!ok) return FALSE;
        // An open pulldown whose item was just disabled shows it at once;
        // a disabled open bar item closes.
        if (d->mode == Mode::Pulldown) {
            const MenuItem& bar = d->model.bar()[static_cast<size_t>(d->barSel)];
            if (bar.disabled()) {
                selectBarItem(hwnd, *d, d->barSel, false, false);
            } else {
                // The highlight is dropped if its item can no longer be chosen.
                if (const MenuItem* sel = pulldownItem(*d, d->pullSel); sel && !sel->selectable()) d->pullSel = -1;
                renderPulldown(hwnd, *d);
            }
        }
        redrawBar(hwnd);
        return TRUE;
    }
    case MM_QUERYITEMATTR:
        return d->model.queryAttribute(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, SHORT1FROMMP(mp2));
    case MM_ISITEMVALID:
        return d->model.find(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0) ? TRUE : FALSE;
    case MM_QUERYITEMCOUNT:
        return static_cast<MRESULT>(d->model.bar().size());
    case MM_STARTMENUMODE:
        // Entering again leaves: F10 and a lone Alt toggle the menu.
        if (d->mode != Mode::Idle)
            exitMode(hwnd, *d, true);
        else if (!d->model.bar().empty())
            selectBarItem(hwnd, *d, 0, false, false);
        return TRUE;
    case MM_ENDMENUMODE:
        exitMode(hwnd, *d, true);
        return TRUE;
    case WM_CANCELMODE:
        exitMode(hwnd, *d, true);
        return 0;
    case WM_ENABLE:
        // A menu being disabled gives up the capture and focus, which it could no longer serve.
        if (!mp1) exitMode(hwnd, *d, true);
        return 0;
    case WM_SETFOCUS:
        // The focus taken away by someone else ends the menu mode.
        if (!mp2 && !d->leaving) exitMode(hwnd, *d, false);
        return 0;
    case WM_CHAR:
        return keyDown(hwnd, *d, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case WM_BUTTON1DOWN:
        buttonDown(hwnd, *d, mp1);
        return TRUE;
    case WM_BUTTON1UP:
        buttonUp(hwnd, *d, mp1);
        return TRUE;
    case WM_MOUSEMOVE:
        mouseMove(hwnd, *d, mp1);
        return TRUE;
    case WM_SIZE:
        // The pulldown hangs from its bar item, so it is placed again when the bar changes.
        if (d->mode == Mode::Pulldown) renderPulldown(hwnd, *d);
        return 0;
    case WM_PAINT: {
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        DeviceContext::Target t;
        if (hps && LookupPsTarget(hps, &t) && t.surface) {
            Surface& s = *t.surface;
            // Other threads draw into the same surface, so the lock is held until the area has
            // been marked.
            std::lock_guard lock(s.mutex());
            // The layout is relative to the window's unclipped corner.
            Window* w = FindWindow(hwnd);
            Window* top = FindWindow(TopLevelOf(hwnd));
            int ox = 0, oy = 0;
            OffsetInTopLevel(hwnd, &ox, &oy);
            // The bar's full rectangle, y downward: with top->cy = 400, oy = 370 and w->cy = 24 it
            // covers rows 6 to 29. Items are placed from this corner even if part of the bar is
            // clipped.
            PelRect full{ox, top->cy - (oy + w->cy), ox + w->cx, top->cy - oy};
            PelRect area = Intersect(full, t.area);
            if (!area.empty()) {
                // Draw into the unclipped frame but keep the pels in area.
                FillRect(s, area, menu::Colors::kBackground);
                std::vector<PelRect> items = barLayout(hwnd, *d);
                menu::DrawBar(s, full, d->model.bar(), items, d->mode == Mode::Idle ? -1 : d->barSel);
                // Marks the painted pels as changed, so that the next present copies them to the
                // screen.
                s.markDirty(area);
            }
        }
        WinEndPaint(hps);
        return 0;
    }
    case WM_DESTROY:
        // Takes the overlay off the host and releases the capture; the focus is left where it is.
        exitMode(hwnd, *d, false);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int MenuBarWidth(HWND menu) {
    MenuData* d = dataOf(menu);
    if (!d) return 0;
    // With the first item starting at 8 and the last ending at 210 the width is 218.
    const std::vector<PelRect> items = barLayout(menu, *d);
    // As much room after the last item as before the first.
    return items.empty() ? 0 : items.back().x1 + items.front().x0;
}

}  // namespace vpm
