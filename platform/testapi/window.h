// Test API of the window manager on the null display: run the program's
// entry procedure, drive it with injected input and host actions, wait
// until it is idle, read what it shows and find its windows.
//
// Coordinates: screen points have their origin at the screen's lower-left
// corner with y upward, window points the window's lower-left corner, as
// the platform's API has them. Pels read back are TESTPELS (y upward).
//
// The calls may be made from any thread except the program's main thread;
// those that look at windows run their look-up on the main thread while
// it waits for messages, so call them when the program is idle.
#pragma once

#include <string>

#include "platform/testapi/graphics.h"
#include "platform/types.h"
#include "platform/win.h"

// ---- the program --------------------------------------------------------
// Screen size of the null display for the next start (default 1024 × 768).
VOID TestSetScreenSize(LONG cx, LONG cy);
// Device pels per logical pel of the null screen (1 to 4), before start.
VOID TestSetDisplayScale(LONG lScale);
// Runs pfnEntry on a new thread, which becomes the platform's main thread,
// and waits until its first window is shown and it is idle. FALSE when the
// entry procedure returned before showing a window (or after lTimeoutMs).
BOOL TestStartProgram(int (*pfnEntry)(void), LONG lTimeoutMs = 10000);
// Waits until the main thread sleeps with nothing to do: no posted
// message, no window to paint, nothing to present, no injected input.
// With fThreadsToo, also until every thread made by DosCreateThread has
// ended. FALSE when that did not happen within lTimeoutMs.
BOOL TestWaitIdle(BOOL fThreadsToo = FALSE, LONG lTimeoutMs = 10000);
// Waits until the entry procedure has returned; its result in *pExitCode.
BOOL TestWaitProgramExit(LONG lTimeoutMs, int* pExitCode);
BOOL TestProgramRunning(VOID);
// Ends a program still running (posts WM_QUIT) and waits for its exit.
VOID TestStopProgram(VOID);

// ---- input ----------------------------------------------------------------
VOID TestMouseMove(LONG sx, LONG sy);
VOID TestMouseButton(LONG sx, LONG sy, BOOL fDown);
// Press and release of button 1 at a screen point.
VOID TestClickScreen(LONG sx, LONG sy);
// The same with the middle button.
VOID TestMiddleClickScreen(LONG sx, LONG sy);
// The same at a point of a window (FALSE for an unknown window).
BOOL TestClickWindow(HWND hwnd, LONG x, LONG y);
// Screen point of a window's point.
BOOL TestWindowToScreen(HWND hwnd, LONG x, LONG y, LONG* psx, LONG* psy);
// A key press and release: vk a VK_ code, kc the KC_SHIFT / KC_CTRL /
// KC_ALT held. TestKeyChar is a character key (a letter, a digit) with
// modifiers held, as for Ctrl+C or Alt+T.
VOID TestKey(USHORT vk, USHORT kc = 0);
VOID TestKeyChar(CHAR ch, USHORT kc);
// Alt pressed and released alone.
VOID TestLoneAlt(VOID);
// Typed text in UTF-8, one character at a time, as a keyboard's text input
// delivers it; control characters are dropped (Enter, Tab: TestKey).
VOID TestType(PCSZ pszUtf8);

// The session asks the program to end (as SIGTERM does on a real screen).
VOID TestRequestQuit(VOID);

// ---- host actions (on a top-level window) ---------------------------------
BOOL TestCloseHost(HWND hwndTop);
BOOL TestResizeHost(HWND hwndTop, LONG cx, LONG cy);
BOOL TestMinimizeHost(HWND hwndTop);
BOOL TestRestoreHost(HWND hwndTop);
BOOL TestHostMinimized(HWND hwndTop);
// The host's title as the desktop shows it (UTF-8).
std::string TestHostTitle(HWND hwndTop);
// The smallest size the desktop lets the user give the host.
BOOL TestHostMinimumSize(HWND hwndTop, LONG* pcx, LONG* pcy);

// ---- what is shown --------------------------------------------------------
// The window's area of the composed screen (what a person sees there), in
// logical pels: the top-left device pel of each.
BOOL TestReadWindowPels(HWND hwnd, TESTPELS* pOut);
BOOL TestReadScreenPels(TESTPELS* pOut);
// The same in the device pels of a screen with a scale above 1.
BOOL TestReadWindowDevicePels(HWND hwnd, TESTPELS* pOut);
BOOL TestReadScreenDevicePels(TESTPELS* pOut);
// The window's rectangle on the screen.
BOOL TestWindowScreenRect(HWND hwnd, RECTL* prcl);
// Presents made by the driver so far.
ULONG TestPresentCount(VOID);

// ---- windows --------------------------------------------------------------
// The program's standard frame window (the first top-level window with a
// client), its client and its menu; 0 when there is none.
HWND TestFrameWindow(VOID);
HWND TestClientWindow(VOID);
HWND TestMenuWindow(VOID);
// The front-most showing top-level window without a client (a dialog or
// a message box), or 0.
HWND TestActiveDialog(VOID);
HWND TestDialogItem(HWND hwndDlg, USHORT id);
HWND TestFocusWindow(VOID);
BOOL TestIsWindowEnabled(HWND hwnd);
BOOL TestIsWindowShowing(HWND hwnd);
std::string TestWindowText(HWND hwnd);
// Number of showing top-level windows.
ULONG TestTopLevelCount(VOID);

// ---- the menu -------------------------------------------------------------
// MM_QUERYITEMATTR of the program's menu (includes the pulldowns).
USHORT TestMenuItemAttr(USHORT id, USHORT mask);
// TRUE while a pulldown is open, and the action-bar index shown (-1 none).
BOOL TestMenuPulldownOpen(LONG* plBarIndex);
// TRUE while the menu has the keyboard (menu mode), with or without a
// pulldown open.
BOOL TestMenuActive(VOID);
// Where an item is on the screen: an action-bar item always, a pulldown
// item while its pulldown is open (FALSE otherwise).
BOOL TestMenuItemScreenRect(USHORT id, RECTL* prcl);
