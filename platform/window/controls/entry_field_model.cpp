#include "platform/window/controls/entry_field_model.h"

#include <algorithm>

namespace vpm {

int EntryFieldModel::clamp(int position) const { return std::clamp(position, 0, length()); }

std::string EntryFieldModel::selectedText() const {
    return text_.substr(static_cast<size_t>(selectionStart()), static_cast<size_t>(selectionEnd() - selectionStart()));
}

void EntryFieldModel::setText(std::string_view bytes) {
    text_.assign(bytes);
    caret_ = anchor_ = 0;
}

void EntryFieldModel::setLimit(int limit) { limit_ = std::max(limit, 0); }

void EntryFieldModel::select(int anchor, int caret) {
    anchor_ = clamp(anchor);
    caret_ = clamp(caret);
}

void EntryFieldModel::selectAll() { select(0, length()); }

void EntryFieldModel::moveTo(int position, bool extend) {
    caret_ = clamp(position);
    if (!extend) anchor_ = caret_;
}

void EntryFieldModel::moveLeft(bool extend) {
    if (!extend && hasSelection()) {
        moveTo(selectionStart(), false);
        return;
    }
    moveTo(caret_ - 1, extend);
}

void EntryFieldModel::moveRight(bool extend) {
    if (!extend && hasSelection()) {
        moveTo(selectionEnd(), false);
        return;
    }
    moveTo(caret_ + 1, extend);
}

int EntryFieldModel::room() const {
    const int kept = length() - (selectionEnd() - selectionStart());
    // A text set longer than the limit leaves no room, but it is not cut.
    return std::max(limit_ - kept, 0);
}

EntryFieldModel::Insert EntryFieldModel::insert(std::string_view bytes) {
    if (bytes.empty()) return Insert::Whole;
    int start = selectionStart();
    const int room = this->room();
    if (room == 0) return Insert::Refused;
    size_t take = std::min(bytes.size(), static_cast<size_t>(room));
    text_.replace(static_cast<size_t>(start), static_cast<size_t>(selectionEnd() - start), bytes.substr(0, take));
    caret_ = anchor_ = start + static_cast<int>(take);
    return take == bytes.size() ? Insert::Whole : Insert::Partial;
}

bool EntryFieldModel::deleteSelection() {
    if (!hasSelection()) return false;
    int start = selectionStart();
    text_.erase(static_cast<size_t>(start), static_cast<size_t>(selectionEnd() - start));
    caret_ = anchor_ = start;
    return true;
}

bool EntryFieldModel::backspace() {
    if (deleteSelection()) return true;
    if (caret_ == 0) return false;
    text_.erase(static_cast<size_t>(caret_ - 1), 1);
    caret_ = anchor_ = caret_ - 1;
    return true;
}

bool EntryFieldModel::deleteForward() {
    if (deleteSelection()) return true;
    if (caret_ >= length()) return false;
    // The caret stays put, as the following bytes move up to it.
    text_.erase(static_cast<size_t>(caret_), 1);
    return true;
}

}  // namespace vpm
