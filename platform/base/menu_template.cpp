// Reads a menu template (layout in resource_format.h) into a tree of item
// definitions for the menu window.
#include <utility>

#include "platform/base/resource_format.h"
#include "platform/base/template_reader.h"
#include "platform/win.h"

namespace vpm {
namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kItemFixedSize = 8;

bool ReadList(const TemplateReader& r, size_t* at, int depth, std::vector<MenuItemDef>* out) {
    if (depth > kMenuMaxDepth) return false;
    uint16_t count;
    if (!r.U16At(*at, &count)) return false;
    *at += 2;
    // Each item needs at least its fixed fields and a zero byte, so a count
    // larger than the bytes left is rejected before anything is allocated.
    if (count > (r.size() - *at) / (kItemFixedSize + 1)) return false;
    out->reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        MenuItemDef item;
        uint16_t cch;
        if (!r.U16At(*at, &item.style) || !r.U16At(*at + 2, &item.attribute) || !r.U16At(*at + 4, &item.id) ||
            !r.U16At(*at + 6, &cch))
            return false;
        *at += kItemFixedSize;
        if (!r.TextAt(*at, cch, &item.text)) return false;
        *at += static_cast<size_t>(cch) + 1;
        if ((item.style & MIS_SUBMENU) && !ReadList(r, at, depth + 1, &item.submenu)) return false;
        out->push_back(std::move(item));
    }
    return true;
}

}  // namespace

bool ParseMenuTemplate(const uint8_t* data, size_t size, std::vector<MenuItemDef>* bar) {
    if (!data || !bar) return false;
    TemplateReader whole(data, size);
    uint16_t cb, codepage;
    if (!whole.U16At(0, &cb) || !whole.U16At(2, &codepage)) return false;
    if (cb != size || codepage != kMenuCodepage) return false;
    size_t at = kHeaderSize;
    std::vector<MenuItemDef> items;
    if (!ReadList(whole, &at, 1, &items)) return false;
    if (at != size) return false;  // the bar's list must fill the template exactly
    *bar = std::move(items);
    return true;
}

}  // namespace vpm
