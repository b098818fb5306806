// Window-manager messages and helpers of our own that the platform's
// window classes (frame, menu, controls, dialogs) share. Not part of the
// program's API.
//
// Keyboard input, as the window manager delivers it in WM_CHAR:
//  - Only key presses (and their auto-repeats, with KC_PREVDOWN) arrive;
//    releases are not delivered.
//  - A typed character: KC_CHAR, mp2 low 16 bits the code page 850 byte.
//    Space arrives as KC_CHAR | KC_VIRTUALKEY with ' ' and VK_SPACE.
//  - A key without a character: KC_VIRTUALKEY (+ KC_SCANCODE), mp2 high 16
//    bits the VK_ code. The main Enter key is VK_NEWLINE, the keypad's
//    VK_ENTER; Shift+Tab is VK_BACKTAB with KC_SHIFT.
//  - A letter or digit with Ctrl or Alt held: KC_CHAR with KC_CTRL / KC_ALT,
//    the character its key gives (lower case, upper case with Shift); it
//    never also arrives as a typed character.
//  - KC_SHIFT, KC_CTRL, KC_ALT tell the modifiers held. The right Alt key
//    is taken as AltGr (it types characters and sets no KC_ALT).
// Mouse messages: mp1 = (x, y) in the window's coordinates (y upward),
// mp2 = (hit test 0, KC_ flags of the modifiers held).
#pragma once

#include <string>

#include "platform/win.h"

// Sent by WinSetWindowText to the window after its text changed (mp1, mp2
// 0), so a control can redraw. The text is read with WinQueryWindowText.
#define WM_TEXTCHANGED 0x0F01
// Sent to the window that holds the mouse capture when the window manager
// takes input away from it (its host lost the focus, a window was
// destroyed under it): it should end what it is tracking. mp1, mp2 0.
#define WM_CANCELMODE 0x0F02

// Sent to a frame to lay out its menu and client again (after a test or
// the window manager added or removed one). mp1, mp2 0.
#define WM_FORMATFRAME 0x0F03

// The middle mouse button went down over the window (mp1: the point, mp2:
// the keys held, as WM_BUTTON1DOWN). Entry fields paste the primary
// selection there, as text fields on X11 do.
#define WM_MIDDLEBUTTONDOWN 0x0F04

// Colours of the window manager's own drawing, 0x00RRGGBB: a dialog
// frame's background (controls drawn on it can use the same) and the
// width in pels of the border FS_DLGBORDER draws inside the frame.
#define VPM_DIALOG_BACKGROUND_RGB 0x00CCCCCCu
#define VPM_DIALOG_BORDER_WIDTH 3

namespace vpm {

// Stores a window's text without telling the window (a control that edits
// its own text keeps the record up to date with this). False for an
// unknown window.
bool StoreWindowText(HWND hwnd, const std::string& cp850);

// The pCtlData pointer given to WinCreateWindow (WM_CREATE's parameters
// are 32 bits and cannot carry it), or null.
PVOID WindowCreateData(HWND hwnd);

}  // namespace vpm
