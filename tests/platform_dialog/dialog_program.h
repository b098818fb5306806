// A small program for the dialog tests: a standard window whose client
// opens a dialog (from a template built by the test) or a message box when
// the test asks, and a dialog procedure that records what it is given.
// The program runs on the null display through the window test API; the
// test thread talks to it with posted messages and OnMain.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/testapi.h"
#include "platform/win.h"
#include "platform/window/resources.h"

namespace dlgtest {

// Runs fn on the program's main thread and waits for it.
void OnMain(const std::function<void()>& fn);

// How the test's dialog procedure behaves. Set before the dialog opens;
// the hooks run on the main thread.
struct Behaviour {
    vpm::DialogTemplateDef def;
    // 0: open def through vpm::DialogBoxFromTemplate; else WinDlgBox with
    // this template id from the test's resources.
    USHORT resourceId = 0;
    std::function<void(HWND)> onInit;
    bool initResult = false;  // what WM_INITDLG returns
    // Called for every WM_COMMAND before the default: DID_OK and
    // DID_CANCEL dismiss the dialog with their id as the result.
    std::function<bool(HWND, USHORT)> onCommand;  // true: handled, no default
};

// What the dialog procedure and the client saw.
struct Seen {
    int initCount = 0;
    MPARAM initMp1 = 0, initMp2 = 0;
    bool visibleAtInit = true;
    std::vector<USHORT> commands;
    std::vector<USHORT> commandSources;
    int helps = 0;          // WM_HELP
    bool returned = false;  // the WinDlgBox call came back
    USHORT result = 0;
    bool boxReturned = false;
    USHORT boxResult = 0;
    int clientPaints = 0;
};
Seen Snapshot();

// The four-field dialog: a centred heading, a formula line holding 0x7F,
// a word-wrapped line, four labels (the last one 0x9F), four entry fields
// (the first starts a group), OK starting the button group, Cancel.
vpm::DialogTemplateDef FourFieldTemplate();
// The one-field dialog: its field's group runs on through both buttons.
vpm::DialogTemplateDef OneFieldTemplate();
// The binary form of a template (for the test's resources).
std::vector<uint8_t> EncodeTemplate(const vpm::DialogTemplateDef& def);
// Puts a template into the test binary's resources (test_resources.cpp;
// binaries with the program's compiled resources have those instead).
void SetResourceTemplate(USHORT id, const vpm::DialogTemplateDef& def);

// The ids used in those templates.
enum : USHORT {
    kDialogId = 100,
    kHeading = 101,
    kFormula = 102,
    kWrapped = 103,
    kLabelA = 104,
    kLabelF = 107,
    kFieldA = 110,
    kFieldB = 120,
    kFieldC = 130,
    kFieldF = 140,
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the dialog the behaviour describes and waits until it is idle
    // in its modal loop; its window (0 if none came up).
    HWND Open(const Behaviour& b);
    // Opens a message box owned by the client (or by `owner`).
    void OpenMessageBox(const std::string& text, const std::string& caption, USHORT style, HWND owner = 0);
    void Idle();
    HWND Item(USHORT id) const { return TestDialogItem(dialog_, id); }
    HWND Focus() const { return TestFocusWindow(); }
    // The text of a dialog item through WinQueryDlgItemText.
    std::string ItemText(USHORT id, SHORT buffer = 64) const;
    void SetItemText(USHORT id, const std::string& text);
    void Key(USHORT vk, USHORT kc = 0);
    void Type(const char* utf8);
    void Click(HWND hwnd, LONG x, LONG y);
    void ClickCentre(HWND hwnd);
    RECTL ScreenRect(HWND hwnd) const;

    HWND frame_ = 0, client_ = 0, dialog_ = 0;
};

}  // namespace dlgtest
