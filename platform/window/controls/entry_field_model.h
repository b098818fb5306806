// The editing state of an entry field, apart from any window: the text
// (code page 850 bytes), the caret, the selection anchor and the text
// limit. The window procedure turns keys and clicks into these calls.
#pragma once

#include <string>
#include <string_view>

namespace vpm {

class EntryFieldModel {
public:
    // A new field takes up to 32 characters, as the platform's fields do.
    static constexpr int kDefaultLimit = 32;

    enum class Insert {
        Whole,    // every byte went in
        Partial,  // the limit cut the bytes short; the part that fits went in
        Refused,  // nothing went in (no room at all); the text is unchanged
    };

    const std::string& text() const { return text_; }
    int length() const { return static_cast<int>(text_.size()); }
    int caret() const { return caret_; }
    int anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    int selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    int selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string selectedText() const;
    int limit() const { return limit_; }
    // How many bytes an insert could still put in (the selection goes).
    int room() const;

    // Replaces the whole text, however long: the limit only holds back what
    // the user adds. Caret at the start, nothing selected.
    void setText(std::string_view bytes);
    // A negative limit counts as 0. The text already held is kept whole.
    void setLimit(int limit);

    // Positions are clamped to the text.
    void select(int anchor, int caret);
    void selectAll();
    // Moves the caret; with extend the anchor stays, so the selection grows
    // or shrinks, else the selection goes.
    void moveTo(int position, bool extend);
    // Left / Right without extend on a selection collapse it to its start
    // or end, as desktop fields do.
    void moveLeft(bool extend);
    void moveRight(bool extend);
    void moveHome(bool extend) { moveTo(0, extend); }
    void moveEnd(bool extend) { moveTo(length(), extend); }

    // Replaces the selection (or inserts at the caret) with bytes, as many
    // as the limit leaves room for.
    Insert insert(std::string_view bytes);
    // True when something was deleted.
    bool backspace();
    bool deleteForward();
    bool deleteSelection();

private:
    int clamp(int position) const;

    std::string text_;
    int caret_ = 0;
    int anchor_ = 0;
    int limit_ = kDefaultLimit;
};

}  // namespace vpm
