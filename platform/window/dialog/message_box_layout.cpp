/*
 * Turns a message, a caption and style flags into a dialog window and its items, all measured in
 * pels. The message is broken into lines first; the sizes of text, icon and buttons then fix the
 * size of the box. Only after that can the box be centred and the items placed, since they are
 * stacked from the top down while their coordinates count up from the lower-left corner. The
 * heights summed for the box must match the steps taken when stacking.
 */
#include "platform/window/dialog/message_box_layout.h"

#include <algorithm>

#include "platform/graphics/text.h"
#include "platform/window/controls/system_icon.h"
#include "platform/window/messages.h"

namespace vpm {

namespace {

// A line of the box's text wraps beyond this many average characters.
constexpr int kLineChars = 40;
constexpr USHORT kIconMask = 0x00F0;
constexpr USHORT kButtonMask = 0x000F;

// The length goes along explicitly because a string_view need not end in a null.
int widthOf(std::string_view s) { return text::TextWidth(s.data(), static_cast<int>(s.size())); }

// Greedy wrap of one paragraph. With 10-pel characters and maxWidth 50, "ab cdefgh" gives "ab",
// "cdefg" and "h". An empty paragraph skips the loop and still yields one empty line through the
// last flush, which keeps blank lines in the message.
void wrapParagraph(std::string_view para, int maxWidth, std::vector<std::string>* lines) {
    std::string line;
    size_t i = 0;
    auto flush = [&]() {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines->push_back(line);
        line.clear();
    };
    while (i < para.size()) {
        // One blank-delimited word, with the blanks before it.
        size_t j = i;
        while (j < para.size() && para[j] == ' ') j++;
        size_t k = j;
        while (k < para.size() && para[k] != ' ') k++;
        std::string_view blanks = para.substr(i, j - i), word = para.substr(j, k - j);
        std::string candidate = line;
        candidate.append(blanks).append(word);
        // An empty line must take the word even when it is too wide; sending it to the next line
        // would repeat forever.
        if (widthOf(candidate) <= maxWidth || line.empty()) {
            if (widthOf(candidate) <= maxWidth) {
                line = std::move(candidate);
            } else {
                // Too wide even alone: as many characters as fit per line.
                line.append(blanks);
                // Going byte by byte suits code page 850, where a byte is a character. The
                // empty-line test lets a character wider than maxWidth through, so each line makes
                // progress. The last piece stays in line, and following words may join it.
                for (char c : word) {
                    if (!line.empty() && widthOf(line) + text::CharAdvance(static_cast<unsigned char>(c)) > maxWidth)
                        flush();
                    line.push_back(c);
                }
            }
            i = k;
            continue;
        }
        flush();
        i = j;  // the blanks at the break are dropped
    }
    flush();
}

DialogItemLayout staticItem(USHORT id, std::string text, ULONG style, int x, int y, int cx, int cy) {
    DialogItemLayout item;
    item.classNumber = 5;
    item.id = id;
    item.text = std::move(text);
    item.style = WS_VISIBLE | style;
    item.x = x, item.y = y, item.cx = cx, item.cy = cy;
    return item;
}

const char* iconName(USHORT flStyle) {
    // The icon bits form one field, compared as a whole once the other style bits are masked off.
    // A value without a case gives null, and the layout then reserves no room for an icon.
    switch (flStyle & kIconMask) {
    case MB_ICONQUESTION:
        return "?";
    case MB_ICONEXCLAMATION:
        return "!";
    case MB_ICONASTERISK:
        return "i";
    case MB_ICONHAND:
        return "X";
    }
    return nullptr;
}

}  // namespace

// A CR LF pair counts as one break, a lone CR or LF as one each: "a\r\nb" gives two lines,
// "a\n\nb" three with an empty one between.
std::vector<std::string> WrapMessageText(std::string_view cp850, int maxWidth) {
    std::vector<std::string> lines;
    maxWidth = std::max(maxWidth, 1);
    size_t start = 0;
    for (;;) {
        size_t end = cp850.find_first_of("\r\n", start);
        std::string_view para =
            cp850.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        wrapParagraph(para, maxWidth, &lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
        if (cp850[end] == '\r' && start < cp850.size() && cp850[start] == '\n') start++;
    }
    return lines;
}

DialogLayout LayoutMessageBox(std::string_view text, std::string_view caption, USHORT idWindow, USHORT flStyle,
                              const MessageBoxPlace& place) {
    const text::FontMetrics& m = text::SystemFont();
    const int cw = std::max(m.avgCharWidth, 1), lh = std::max(m.lineHeight, 1);
    const int border = VPM_DIALOG_BORDER_WIDTH;
    const int pad = cw, vpad = lh / 2;
    const DialogUnitScale du = SystemDialogUnits();

    std::vector<std::string> lines = WrapMessageText(text, kLineChars * cw);
    // Starts at 1 so that an empty message still gives its text item a width.
    int textWidth = 1;
    for (const std::string& l : lines) textWidth = std::max(textWidth, widthOf(l));
    int textHeight = static_cast<int>(lines.size()) * lh;

    const char* icon = iconName(flStyle);
    int iconSize = icon ? kSystemIconSize : 0;
    int bodyWidth = iconSize + (icon ? pad : 0) + textWidth;
    int bodyHeight = std::max(iconSize, textHeight);

    bool withCancel = (flStyle & kButtonMask) == MB_OKCANCEL;
    // OK must stay first: the button loop gives index 0 the default style and the start of the
    // group.
    std::vector<std::pair<USHORT, std::string>> buttons{{DID_OK, "OK"}};
    if (withCancel) buttons.emplace_back(DID_CANCEL, "Cancel");
    int buttonWidth = DialogUnitsToPelsX(38, du), buttonHeight = DialogUnitsToPelsY(13, du);
    // All buttons share the width of the widest label plus a character's margin on either side.
    for (const auto& b : buttons) buttonWidth = std::max(buttonWidth, widthOf(b.second) + 2 * cw);
    int rowWidth = static_cast<int>(buttons.size()) * buttonWidth + (static_cast<int>(buttons.size()) - 1) * pad;

    bool heading = !caption.empty();
    // The caption is not wrapped, so a long one widens the whole box.
    int contentWidth = std::max({bodyWidth, rowWidth, heading ? widthOf(caption) : 0});
    int cx = 2 * border + 2 * pad + contentWidth;
    // Heading line, gap, one-pel rule, gap: with lh 16 and vpad 8 that is 16 + 8 + 1 + 8 = 33, the
    // same distance top moves in the heading branch below.
    int headingBlock = heading ? lh + vpad + 1 + vpad : 0;
    int cy = 2 * border + vpad + headingBlock + bodyHeight + vpad + buttonHeight + vpad;

    DialogLayout layout;
    DialogItemLayout& frame = layout.window;
    frame.classNumber = 1;
    frame.id = idWindow;
    frame.text = std::string(caption);
    frame.style = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN;
    frame.cx = cx;
    frame.cy = cy;
    // Centred on the given rectangle, kept on the screen.
    int x = (place.centreX0 + place.centreX1 - cx) / 2;
    int y = (place.centreY0 + place.centreY1 - cy) / 2;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
    // box larger than the screen therefore starts at 0.
    frame.x = std::clamp(x, 0, std::max(place.screenWidth - cx, 0));
    frame.y = std::clamp(y, 0, std::max(place.screenHeight - cy, 0));

    // Placed from the top down; the items want lower-left corners.
    int left = border + pad;
    int top = border + vpad;
    // Turns a distance from the top edge into a lower-left y: with cy 200, an item 16 high placed
    // 20 down gets y 164.
    auto fromTop = [&](int t, int h) { return cy - t - h; };
    if (heading) {
        layout.items.push_back(staticItem(kMessageBoxHeadingId, std::string(caption), SS_TEXT | DT_CENTER | DT_TOP,
                                          left, fromTop(top, lh), contentWidth, lh));
        top += lh + vpad;
        layout.items.push_back(
            staticItem(kMessageBoxRuleId, "", SS_HALFTONERECT, left, fromTop(top, 1), contentWidth, 1));
        top += 1 + vpad;
    }
    int textLeft = left;
    if (icon) {
        layout.items.push_back(staticItem(kMessageBoxIconId, icon, SS_ICON, left,
                                          fromTop(top + (bodyHeight - iconSize) / 2, iconSize), iconSize, iconSize));
        textLeft += iconSize + pad;
    }
    // bodyHeight is the larger of icon and text, so the taller starts at top and the shorter is
    // centred beside it: 16 of text in a body of 40 starts 12 down.
    int textTop = top + (bodyHeight - textHeight) / 2;
    for (size_t i = 0; i < lines.size(); i++)
        layout.items.push_back(staticItem(kMessageBoxTextId, lines[i], SS_TEXT | DT_LEFT | DT_TOP, textLeft,
                                          fromTop(textTop + static_cast<int>(i) * lh, lh), textWidth, lh));
    top += bodyHeight + vpad;

    int bx = left + (contentWidth - rowWidth) / 2;
    for (size_t i = 0; i < buttons.size(); i++) {
        DialogItemLayout b;
        b.classNumber = 3;
        b.id = buttons[i].first;
        b.text = buttons[i].second;
        // OK is the default button: Enter presses it wherever the focus is.
        b.style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? (WS_GROUP | BS_DEFAULT) : 0);
        b.x = bx + static_cast<int>(i) * (buttonWidth + pad);
        b.y = fromTop(top, buttonHeight);
        b.cx = buttonWidth;
        b.cy = buttonHeight;
        layout.items.push_back(std::move(b));
    }
    return layout;
}

}  // namespace vpm
