/*
 * Turns a parsed Script into the byte arrays of its resources, with multi-byte numbers stored low
 * byte first. CompileScript follows the script's order and hands each resource to the encoder for
 * its type. A dialog is measured before anything is written, because its fixed-size records hold
 * offsets into the text area behind them. A menu is written in one recursive pass and gets its
 * size filled in at the end. Sizes, counts and lengths go through Fits16, so a resource too large
 * for its fields ends in an RcError rather than a truncated number.
 */
#include "rc_binary.h"

#include "platform/base/resource_format.h"
#include "platform/win.h"
#include "rc_error.h"

namespace vrc {
namespace {

constexpr uint16_t kDialogCodepage = 850;
constexpr size_t kTemplateHeaderSize = 14;
// Thirteen 16-bit fields and the 32-bit style: 13 × 2 + 4. The offsets in EncodeDialog hold only
// while this and kTemplateHeaderSize match the fields it writes.
constexpr size_t kItemSize = 30;
constexpr uint16_t kNone = 0xFFFF;

class ByteWriter {
public:
    void U16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    // Low word first, so 0x12345678 becomes 78 56 34 12.
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Bytes(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
    void Bytes(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    void Zero() { bytes_.push_back(0); }
    // Overwrites two bytes that were already written; at + 1 must be below size(), since nothing
    // is appended here.
    void PatchU16(size_t at, uint16_t v) {
        bytes_[at] = static_cast<uint8_t>(v);
        bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    size_t size() const { return bytes_.size(); }
    // Moves the buffer out, so this is the last call on a writer.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

uint16_t Fits16(size_t v, const std::string& file, int line, const char* what) {
    if (v > 0xFFFF) throw RcError(file, line, std::string(what) + " does not fit the format's 16 bits");
    return static_cast<uint16_t>(v);
}

}  // namespace

std::vector<uint8_t> EncodeDialog(const Dialog& dialog) {
    const std::string& file = dialog.file;
    std::vector<const DialogItem*> items;
    items.push_back(&dialog.frame);
    for (const DialogItem& c : dialog.controls) items.push_back(&c);

    // The text area: each item's text and zero byte, then its class name
    // (if it has one by name) and its control data.
    struct Placed {
        size_t text = 0, className = 0, ctlData = 0;
    };
    std::vector<Placed> placed(items.size());
    // The text area starts behind the header and all records. A frame "Hi" with 4 bytes of control
    // data and a control "OK" with a numbered class put the frame's text at 14 + 2 × 30 = 74, its
    // data at 77 and the control's text at 81, for a total of 84.
    size_t at = kTemplateHeaderSize + kItemSize * items.size();
    for (size_t i = 0; i < items.size(); ++i) {
        placed[i].text = at;
        at += items[i]->text.size() + 1;
        if (!items[i]->className.empty()) {
            placed[i].className = at;
            at += items[i]->className.size() + 1;
        }
        if (items[i]->hasCtlData) {
            placed[i].ctlData = at;
            at += items[i]->ctlData.size();
        }
    }
    // No offset exceeds the total, so this one check covers the plain casts of offsets below.
    const uint16_t total = Fits16(at, file, dialog.line, "the dialog template's size");

    ByteWriter w;
    w.U16(total);
    w.U16(0);  // type
    w.U16(kDialogCodepage);
    w.U16(static_cast<uint16_t>(kTemplateHeaderSize));  // offadlgti
    w.U16(1);                                           // fsTemplateStatus
    w.U16(kNone);                                       // iItemFocus: none named
    w.U16(0);                                           // coffPresParams

    for (size_t i = 0; i < items.size(); ++i) {
        const DialogItem& item = *items[i];
        const bool named = !item.className.empty();
        w.U16(0);  // fsItemStatus
        w.U16(i == 0 ? Fits16(items.size() - 1, file, dialog.line, "the number of controls") : 0);
        w.U16(named ? Fits16(item.className.size(), file, dialog.line, "a class name's length") : 0);
        // The length written just before tells the two meanings apart: nonzero makes this the
        // name's offset, zero a class number.
        w.U16(named ? static_cast<uint16_t>(placed[i].className) : item.classNumber);
        w.U16(Fits16(item.text.size(), file, dialog.line, "a text's length"));
        w.U16(static_cast<uint16_t>(placed[i].text));
        w.U32(item.style);
        w.U16(static_cast<uint16_t>(item.x));
        w.U16(static_cast<uint16_t>(item.y));
        w.U16(static_cast<uint16_t>(item.cx));
        w.U16(static_cast<uint16_t>(item.cy));
        w.U16(item.id);
        w.U16(kNone);  // offPresParams
        w.U16(item.hasCtlData ? static_cast<uint16_t>(placed[i].ctlData) : kNone);
    }
    // Has to append in the order of the measuring loop, zero bytes included, or the offsets
    // already written point at the wrong data.
    for (const DialogItem* item : items) {
        w.Bytes(item->text);
        w.Zero();
        if (!item->className.empty()) {
            w.Bytes(item->className);
            w.Zero();
        }
        if (item->hasCtlData) w.Bytes(item->ctlData);
    }
    return w.Take();
}

namespace {

void WriteMenuList(ByteWriter& w, const std::vector<MenuItem>& items, const std::string& file, int line) {
    w.U16(Fits16(items.size(), file, line, "the number of menu items"));
    for (const MenuItem& item : items) {
        w.U16(item.style);
        w.U16(item.attribute);
        w.U16(item.id);
        w.U16(Fits16(item.text.size(), file, line, "a menu text's length"));
        w.Bytes(item.text);
        w.Zero();
        // The nested list follows its item directly, with its own count but no size field. The
        // style bit alone decides, so a submenu without it would not be written.
        if (item.style & MIS_SUBMENU) WriteMenuList(w, item.submenu, file, line);
    }
}

}  // namespace

std::vector<uint8_t> EncodeMenu(const Menu& menu) {
    const std::string& file = menu.file;
    ByteWriter w;
    w.U16(0);  // cb, patched below
    w.U16(vpm::kMenuCodepage);
    WriteMenuList(w, menu.items, file, menu.line);
    // Counts the size field itself: one plain item "A" gives 2 + 2 + 2 for size, code page and
    // count, plus 10 for the item, so 16.
    w.PatchU16(0, Fits16(w.size(), file, menu.line, "the menu template's size"));
    return w.Take();
}

std::vector<uint8_t> EncodeDlgInclude(const DlgInclude& include) {
    std::vector<uint8_t> bytes(include.fileName.begin(), include.fileName.end());
    bytes.push_back(0);
    return bytes;
}

std::vector<CompiledResource> CompileScript(const Script& script) {
    std::vector<CompiledResource> out;
    for (const ResourceRef& ref : script.order) {
        CompiledResource r;
        r.type = ref.type;
        if (ref.type == RT_MENU) {
            r.id = script.menus[ref.index].id;
            r.bytes = EncodeMenu(script.menus[ref.index]);
        } else if (ref.type == RT_DIALOG) {
            r.id = script.dialogs[ref.index].id;
            r.bytes = EncodeDialog(script.dialogs[ref.index]);
        } else {
            // Reached for every type other than menu and dialog; the parser registers only
            // RT_DLGINCLUDE besides those two.
            r.id = script.includes[ref.index].id;
            r.bytes = EncodeDlgInclude(script.includes[ref.index]);
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace vrc
