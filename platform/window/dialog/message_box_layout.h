// The message box's windows in pels: a heading with the caption, a thin
// line under it, the icon and the text (wrapped at blanks), and the
// buttons centred along the bottom. Pure layout; message_box.cpp makes and
// runs it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win.h"
#include "platform/window/dialog/dialog_layout.h"

namespace vpm {

// Ids of the message box's own items (the buttons are DID_OK and
// DID_CANCEL, which are MBID_OK and MBID_CANCEL).
constexpr USHORT kMessageBoxHeadingId = 0x0F00;
constexpr USHORT kMessageBoxIconId = 0x0F01;
constexpr USHORT kMessageBoxRuleId = 0x0F02;
constexpr USHORT kMessageBoxTextId = 0x0F03;  // every line of the text

// Lines of at most maxWidth pels (the system font's advances), broken at
// the text's line breaks and at blanks; a word wider than a line is broken
// where the line is full. An empty text is one empty line.
std::vector<std::string> WrapMessageText(std::string_view cp850, int maxWidth);

struct MessageBoxPlace {
    // The rectangle to centre on (screen pels, lower-left origin), and the
    // screen the box must stay on.
    int centreX0 = 0, centreY0 = 0, centreX1 = 0, centreY1 = 0;
    int screenWidth = 0, screenHeight = 0;
};

// MB_OKCANCEL gives OK and Cancel, every other button style OK alone.
// MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK, MB_ICONHAND add
// their icon.
DialogLayout LayoutMessageBox(std::string_view text, std::string_view caption, USHORT idWindow, USHORT flStyle,
                              const MessageBoxPlace& place);

}  // namespace vpm
