// Reads a dialog template: the DLGTEMPLATE header, the DLGTITEM records in
// creation order (each window followed by its children), and the texts,
// class names and control data they point at. Every offset and length is
// checked against the template's own size before it is used.
#include <algorithm>
#include <utility>

#include "platform/base/resource_format.h"
#include "platform/base/template_reader.h"

namespace vpm {
namespace {

constexpr size_t kHeaderSize = 14;
constexpr size_t kItemSize = 30;
constexpr uint16_t kNone = 0xFFFF;

struct RawItem {
    uint16_t cchClassName, offClassName, offText, offPresParams, offCtlData;
};

bool ReadItem(const TemplateReader& r, size_t at, DialogItemDef* item, RawItem* raw) {
    uint16_t status, cchText, x, y, cx, cy;
    uint32_t style;
    if (!r.U16At(at, &status) || !r.U16At(at + 2, &item->children) || !r.U16At(at + 4, &raw->cchClassName) ||
        !r.U16At(at + 6, &raw->offClassName) || !r.U16At(at + 8, &cchText) || !r.U16At(at + 10, &raw->offText) ||
        !r.U32At(at + 12, &style) || !r.U16At(at + 16, &x) || !r.U16At(at + 18, &y) || !r.U16At(at + 20, &cx) ||
        !r.U16At(at + 22, &cy) || !r.U16At(at + 24, &item->id) || !r.U16At(at + 26, &raw->offPresParams) ||
        !r.U16At(at + 28, &raw->offCtlData))
        return false;
    item->style = style;
    item->x = static_cast<SHORT>(x);
    item->y = static_cast<SHORT>(y);
    item->cx = static_cast<SHORT>(cx);
    item->cy = static_cast<SHORT>(cy);
    if (raw->cchClassName == 0) {
        item->classNumber = raw->offClassName;
    } else if (!r.TextAt(raw->offClassName, raw->cchClassName, &item->className)) {
        return false;
    }
    if (!r.TextAt(raw->offText, cchText, &item->text)) return false;
    // Presentation parameters are not used by this platform, but a pointer
    // to them must still lie inside the template.
    if (raw->offPresParams != kNone && raw->offPresParams >= r.size()) return false;
    if (raw->offCtlData != kNone && raw->offCtlData >= r.size()) return false;
    (void)status;
    return true;
}

}  // namespace

bool ParseDialogTemplate(const uint8_t* data, size_t size, DialogTemplateDef* out) {
    if (!data || !out) return false;
    uint16_t cb;
    if (!TemplateReader(data, size).U16At(0, &cb)) return false;
    if (cb < kHeaderSize || cb > size) return false;
    const TemplateReader r(data, cb);

    DialogTemplateDef def;
    uint16_t offItems, status, presParams;
    if (!r.U16At(2, &def.type) || !r.U16At(4, &def.codepage) || !r.U16At(6, &offItems) || !r.U16At(8, &status) ||
        !r.U16At(10, &def.focusItem) || !r.U16At(12, &presParams))
        return false;
    (void)status;
    (void)presParams;
    if (offItems < kHeaderSize) return false;

    // The first item is the dialog window; each item's cChildren adds that
    // many more after it. Every item read moves 30 bytes on, so the loop
    // ends at the template's end at the latest.
    std::vector<RawItem> raws;
    size_t pending = 1;
    for (size_t at = offItems; pending > 0; at += kItemSize) {
        DialogItemDef item;
        RawItem raw;
        if (!ReadItem(r, at, &item, &raw)) return false;
        pending += item.children;
        --pending;
        def.items.push_back(std::move(item));
        raws.push_back(raw);
    }
    if (def.focusItem != kNone && def.focusItem >= def.items.size()) return false;

    // Control data has no length field of its own: it runs up to whatever
    // the template places next.
    std::vector<size_t> starts;
    for (const RawItem& raw : raws) {
        starts.push_back(raw.offText);
        if (raw.cchClassName != 0) starts.push_back(raw.offClassName);
        if (raw.offCtlData != kNone) starts.push_back(raw.offCtlData);
    }
    std::sort(starts.begin(), starts.end());
    for (size_t i = 0; i < raws.size(); ++i) {
        if (raws[i].offCtlData == kNone) continue;
        size_t begin = raws[i].offCtlData;
        auto next = std::upper_bound(starts.begin(), starts.end(), begin);
        size_t end = next == starts.end() ? r.size() : *next;
        const uint8_t* bytes = r.BytesAt(begin, end - begin);
        if (!bytes) return false;
        def.items[i].ctlData.assign(bytes, bytes + (end - begin));
    }
    *out = std::move(def);
    return true;
}

}  // namespace vpm
