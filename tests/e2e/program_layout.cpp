#include "program_layout.h"

#include <algorithm>

#include "platform/window/menu/menu_layout.h"
#include "platform/window/menu/menu_model.h"
#include "platform/window/resources.h"
#include "platform/window/wm_internal.h"

namespace {

// The menu the program's main window is created with (its frame id).
constexpr USHORT kMainMenuId = 1;

vpm::PelRect Offset(const vpm::PelRect& r, int dx, int dy) { return {r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}; }

}  // namespace

const PulldownPlace* ProgramLayout::barItem(USHORT id) const {
    for (const PulldownPlace& p : bar)
        if (p.id == id) return &p;
    return nullptr;
}

int ProgramLayout::indexInPulldown(USHORT barId, USHORT id) const {
    const PulldownPlace* p = barItem(barId);
    if (!p) return -1;
    auto found = std::find(p->itemIds.begin(), p->itemIds.end(), id);
    return found == p->itemIds.end() ? -1 : static_cast<int>(found - p->itemIds.begin());
}

bool ComputeProgramLayout(int windowWidth, ProgramLayout* layout, std::string* error) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::vector<vpm::MenuItemDef> defs;
    if (!vpm::FindResource(RT_MENU, kMainMenuId, &data, &size) || !vpm::ParseMenuTemplate(data, size, &defs)) {
        *error = "the program's menu template " + std::to_string(kMainMenuId) + " cannot be read";
        return false;
    }
    const vpm::MenuModel model(defs);

    // The frame puts its action bar along its top, the full width, and the
    // menu window lays its items out along it.
    ProgramLayout out;
    out.barHeight = vpm::ActionBarHeight();
    const std::vector<vpm::PelRect> items = vpm::menu::LayoutBar(model.bar(), out.barHeight);
    for (size_t i = 0; i < items.size(); i++) {
        const vpm::MenuItem& item = model.bar()[i];
        PulldownPlace place;
        place.id = item.id;
        place.barItem = items[i];
        // A pulldown opens just below its bar item, left-aligned with it
        // and at least as wide, shifted left where it would leave the window.
        const vpm::menu::PulldownLayout pulldown = vpm::menu::LayoutPulldown(item, items[i].width());
        int x = items[i].x0;
        if (x + pulldown.width > windowWidth) x = std::max(windowWidth - pulldown.width, 0);
        const int y = items[i].y1 + 1;
        place.pulldown = {x, y, x + pulldown.width, y + pulldown.height};
        for (size_t k = 0; k < item.submenu.size() && k < pulldown.items.size(); k++) {
            place.itemIds.push_back(item.submenu[k].id);
            place.items.push_back(Offset(pulldown.items[k], x, y));
        }
        out.bar.push_back(std::move(place));
    }
    *layout = std::move(out);
    return true;
}
