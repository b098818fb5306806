/*
 * Copies nested item definitions into a tree the model owns, then finds items in it by id or by
 * mnemonic. Setting and querying attributes share one search, so the same id reaches the same
 * item. Mnemonics are read from the text at each lookup, so there is no index to keep in step.
 */
#include "platform/window/menu/menu_model.h"

#include "platform/win.h"

namespace vpm {

namespace {

MenuItem fromDef(const MenuItemDef& d) {
    MenuItem m;
    m.id = d.id;
    m.style = d.style;
    m.attribute = d.attribute;
    m.text = d.text;
    for (const MenuItemDef& s : d.submenu) m.submenu.push_back(fromDef(s));
    return m;
}

// A whole level is searched before any submenu, so a bar item wins over a pulldown item with the
// same id. The pointer leads into the vectors and is lost when they reallocate.
MenuItem* findIn(std::vector<MenuItem>& items, USHORT id, bool deep) {
    for (MenuItem& m : items)
        if (m.id == id) return &m;
    if (!deep) return nullptr;
    for (MenuItem& m : items)
        if (MenuItem* found = findIn(m.submenu, id, true)) return found;
    return nullptr;
}

unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

}  // namespace

bool MenuItem::disabled() const { return (attribute & MIA_DISABLED) != 0; }
bool MenuItem::separator() const { return (style & MIS_SEPARATOR) != 0; }
bool MenuItem::selectable() const { return !disabled() && !separator(); }

MenuModel::MenuModel(const std::vector<MenuItemDef>& bar) {
    for (const MenuItemDef& d : bar) bar_.push_back(fromDef(d));
}

MenuItem* MenuModel::find(USHORT id, bool includeSubmenus) { return findIn(bar_, id, includeSubmenus); }

bool MenuModel::setAttribute(USHORT id, bool includeSubmenus, USHORT mask, USHORT values) {
    MenuItem* m = find(id, includeSubmenus);
    if (!m) return false;
    // With attribute 5, mask 4 and values 0 the result is 1; bits of values outside mask are
    // ignored.
    m->attribute = static_cast<USHORT>((m->attribute & ~mask) | (values & mask));
    return true;
}

USHORT MenuModel::queryAttribute(USHORT id, bool includeSubmenus, USHORT mask) {
    MenuItem* m = find(id, includeSubmenus);
    return m ? static_cast<USHORT>(m->attribute & mask) : 0;
}

int MenuModel::barIndexOfMnemonic(unsigned char ch) const {
    // Items without a mark yield 0 from MnemonicOf, so a zero ch would match the first of them.
    if (ch == 0) return -1;
    for (size_t i = 0; i < bar_.size(); i++)
        if (MnemonicOf(bar_[i].text) == lower(ch)) return static_cast<int>(i);
    return -1;
}

unsigned char MnemonicOf(const std::string& text) {
    size_t t = text.find('~');
    if (t == std::string::npos || t + 1 >= text.size()) return 0;
    return lower(static_cast<unsigned char>(text[t + 1]));
}

// "E~xit" gives "Exit" and index 1.
std::string StripMnemonic(const std::string& text, int* mnemonicIndex) {
    std::string out;
    *mnemonicIndex = -1;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '~') {
            // The first "~" marks the next character; further ones are
            // dropped too, as the marker is never drawn.
            if (*mnemonicIndex < 0 && i + 1 < text.size()) *mnemonicIndex = static_cast<int>(out.size());
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace vpm
