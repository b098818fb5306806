/*
 * Runs a windowed program for the dialog tests and drives it from the test thread. A test stores
 * its request in a shared variable and posts a message to the client window, whose procedure
 * copies the request and opens the dialog or message box on the main thread. The procedures note
 * what happens in `seen`, which the test reads through Snapshot. One mutex guards everything the
 * two threads share, and it is released before any modal call or test hook, since those lead back
 * into code that takes it. The rest builds dialog templates and turns them into their binary form.
 */
#include "dialog_program.h"

#include "platform/gpi.h"
#include "platform/window/dialog/dialog_box.h"
#include "platform/window/main_tasks.h"

namespace dlgtest {

namespace {

constexpr USHORT WM_OPENDIALOG = WM_USER + 1;
constexpr USHORT WM_OPENBOX = WM_USER + 2;
constexpr char kClientClass[] = "DialogTestClient";

// Guards `pending`, `seen` and `boxRequest`. It is not recursive, so a thread that holds it must
// not call Snapshot or anything that can reach the procedures below.
std::mutex mutex;
Behaviour pending;  // handed from the test thread to the main thread
Seen seen;
struct BoxRequest {
    std::string text, caption;
    USHORT style = 0;
    HWND owner = 0;
} boxRequest;

// The behaviour of the dialog open now; main thread only.
Behaviour current;

// Records a message first and only then acts on it, so `seen` also holds commands that a hook
// handles itself.
MRESULT TestDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: {
        {
            std::lock_guard lock(mutex);
            seen.initCount++;
            seen.initMp1 = mp1;
            seen.initMp2 = mp2;
            // Seen starts this field as true, so false shows that WM_INITDLG did arrive and found
            // the window still hidden.
            seen.visibleAtInit = WinIsWindowVisible(hwnd) != FALSE;
        }
        // The lock has ended with the block above, so the hook may call Snapshot or send messages
        // to the dialog.
        if (current.onInit) current.onInit(hwnd);
        return current.initResult;
    }
    case WM_HELP: {
        std::lock_guard lock(mutex);
        seen.helps++;
        return 0;
    }
    case WM_COMMAND: {
        USHORT id = SHORT1FROMMP(mp1);
        {
            std::lock_guard lock(mutex);
            seen.commands.push_back(id);
            // Pushed under the same lock as the id, which keeps the two vectors the same length,
            // entry i of one matching entry i of the other.
            seen.commandSources.push_back(SHORT1FROMMP(mp2));
        }
        // A hook that returns true ends the handling here, so even DID_OK then leaves the dialog
        // open.
        if (current.onCommand && current.onCommand(hwnd, id)) return 0;
        if (id == DID_OK || id == DID_CANCEL) {
            WinDismissDlg(hwnd, id);
            return 0;
        }
        break;
    }
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT ClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_OPENDIALOG: {
        {
            std::lock_guard lock(mutex);
            // Copied once per dialog, so the dialog procedure can read `current` without the lock
            // while the test thread is free to fill `pending` again.
            current = pending;
        }
        // Does not return until the dialog is dismissed; TestDlgProc runs inside this call and
        // takes the mutex, so it must not be held here. A nonzero resourceId selects the template
        // from the resources, otherwise def is used.
        USHORT r = current.resourceId
                       ? WinDlgBox(HWND_DESKTOP, hwnd, TestDlgProc, 0, current.resourceId, nullptr)
                       : vpm::DialogBoxFromTemplate(HWND_DESKTOP, hwnd, TestDlgProc, current.def, nullptr);
        std::lock_guard lock(mutex);
        // Flag and result are set under one lock, so a snapshot with `returned` set also has the
        // matching result.
        seen.returned = true;
        seen.result = r;
        return 0;
    }
    case WM_OPENBOX: {
        BoxRequest req;
        {
            std::lock_guard lock(mutex);
            // Copied out because the message box keeps this call busy until it is answered, and
            // the texts must stay valid for all that time.
            req = boxRequest;
        }
        USHORT r = WinMessageBox(HWND_DESKTOP, req.owner ? req.owner : hwnd, req.text.c_str(), req.caption.c_str(), 0,
                                 req.style);
        std::lock_guard lock(mutex);
        seen.boxReturned = true;
        seen.boxResult = r;
        return 0;
    }
    case WM_PAINT: {
        {
            std::lock_guard lock(mutex);
            seen.clientPaints++;
        }
        RECTL r;
        // Begin and end of painting validate the window's update region; without them WM_PAINT
        // would keep coming.
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        WinFillRect(hps, &r, CLR_WHITE);
        WinEndPaint(hps);
        return 0;
    }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The program's main function, started by TestStartProgram in SetUp. WinGetMsg returns FALSE on
// WM_QUIT, which ends the loop; the window then goes before its queue, and the queue before the
// anchor block.
int Entry() {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_SHELLPOSITION | FCF_TASKLIST;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, kClientClass, "Owner", 0, 0, 1, &client);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}

// Writes the low 16 bits of v, low byte first: 850 (0x0352) becomes 52 03. Both bytes must already
// exist in b.
void put16(std::vector<uint8_t>& b, size_t at, unsigned v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

vpm::DialogItemDef item(USHORT cls, USHORT id, const std::string& text, ULONG style, SHORT x, SHORT y, SHORT cx,
                        SHORT cy) {
    vpm::DialogItemDef d;
    d.classNumber = cls;
    d.id = id;
    d.text = text;
    d.style = style;
    d.x = x, d.y = y, d.cx = cx, d.cy = cy;
    return d;
}

constexpr USHORT kFrame = 1, kButton = 3, kStatic = 5, kEntry = 6;
// The two "First" styles differ from their plain partners by the bit 0x00010000, which starts a
// group. OneFieldTemplate gives OK the plain button style, so its buttons stay in the field's
// group.
constexpr ULONG kDialogStyle = 0x94000090, kHeadingStyle = 0x80010101, kTextStyle = 0x80000001, kWrapStyle = 0x80004001,
                kFirstField = 0x80030008, kField = 0x80020008, kFirstButton = 0x80030000, kButtonStyle = 0x80020000;

}  // namespace

// A failed ASSERT leaves only this function; the caller carries on with whatever fn had not filled
// in.
void OnMain(const std::function<void()>& fn) { ASSERT_TRUE(vpm::RunOnMainThread(fn)); }

Seen Snapshot() {
    std::lock_guard lock(mutex);
    return seen;
}

vpm::DialogTemplateDef FourFieldTemplate() {
    // A hex escape takes in every hex digit that follows. These end at x, t, y or a blank; a
    // letter from a to f right after one would become part of the number.
    const std::string formula = "\x7Fx/\x7Ft  = y";
    const std::string wrapped = "\x7Fy/\x7Ft  = -(ax^3+cx+bx) +        \x9F cos theta";
    vpm::DialogTemplateDef def;
    def.codepage = 850;
    def.items = {
        item(kFrame, kDialogId, "", kDialogStyle, 48, 115, 112, 137),
        item(kStatic, kHeading, "Four Fields", kHeadingStyle, 1, 123, 108, 8),
        item(kStatic, kFormula, formula, kTextStyle, 3, 111, 61, 8),
        item(kStatic, kWrapped, wrapped, kWrapStyle, 3, 91, 104, 17),
        item(kStatic, kLabelA, "a", kTextStyle, 5, 77, 10, 8),
        item(kStatic, 105, "b", kTextStyle, 5, 64, 10, 8),
        item(kStatic, 106, "c", kTextStyle, 5, 48, 10, 8),
        item(kStatic, kLabelF, "\x9F", kTextStyle, 5, 33, 9, 8),
        item(kEntry, kFieldA, "", kFirstField, 22, 79, 51, 8),
        item(kEntry, kFieldB, "", kField, 22, 64, 51, 8),
        item(kEntry, kFieldC, "", kField, 22, 48, 51, 9),
        item(kEntry, kFieldF, "", kField, 22, 33, 51, 8),
        item(kButton, DID_OK, "OK", kFirstButton, 5, 4, 22, 13),
        item(kButton, DID_CANCEL, "Cancel", kButtonStyle, 33, 4, 38, 13),
    };
    // All other items are direct children of the dialog: 14 entries give 13. Taken from the list,
    // the count stays right when an item is added.
    def.items[0].children = static_cast<USHORT>(def.items.size() - 1);
    def.items[0].ctlData = {0, 0, 0, 0};
    return def;
}

vpm::DialogTemplateDef OneFieldTemplate() {
    vpm::DialogTemplateDef def;
    def.codepage = 850;
    def.items = {
        item(kFrame, 300, "", kDialogStyle, 48, 115, 128, 70),
        item(kStatic, 301, "One Field", kHeadingStyle, 1, 59, 122, 8),
        item(kStatic, 302, "x -> x cos A - (y - x^2) sin A", kTextStyle, 3, 49, 120, 8),
        item(kStatic, 304, "A", kTextStyle, 3, 23, 10, 8),
        item(kEntry, 310, "", kFirstField, 19, 23, 103, 10),
        item(kButton, DID_OK, "OK", kButtonStyle, 5, 4, 22, 13),
        item(kButton, DID_CANCEL, "Cancel", kButtonStyle, 33, 4, 38, 13),
    };
    def.items[0].children = static_cast<USHORT>(def.items.size() - 1);
    def.items[0].ctlData = {0, 0, 0, 0};
    return def;
}

// Lays out a 14-byte header, one 30-byte record per item, then the texts and control data in the
// order they are met. Offsets count from the start of the template: with 14 items the first text
// lands at 14 + 14 * 30 = 434. Offsets and sizes are 16 bits wide, so the whole must stay below 64
// KB.
std::vector<uint8_t> EncodeTemplate(const vpm::DialogTemplateDef& def) {
    const size_t header = 14, itemSize = 30;
    std::vector<uint8_t> b(header + itemSize * def.items.size(), 0);
    // Returns the offset where the string begins. The closing zero is not part of the length
    // stored in the record. Growing b can move its storage, so all writes go by index.
    auto append = [&b](const std::string& s) {
        size_t at = b.size();
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return at;
    };
    for (size_t i = 0; i < def.items.size(); i++) {
        const vpm::DialogItemDef& d = def.items[i];
        size_t at = header + itemSize * i;
        put16(b, at + 2, d.children);
        if (d.classNumber) {
            // A numbered class puts its number where a named one has its offset; the name length
            // stays at the zero b was filled with, which tells the two apart.
            put16(b, at + 6, d.classNumber);
        } else {
            put16(b, at + 4, static_cast<unsigned>(d.className.size()));
            put16(b, at + 6, static_cast<unsigned>(append(d.className)));
        }
        put16(b, at + 8, static_cast<unsigned>(d.text.size()));
        put16(b, at + 10, static_cast<unsigned>(append(d.text)));
        // The style is split with the low half first: 0x80020008 is stored as 0x0008, then 0x8002.
        put16(b, at + 12, d.style & 0xFFFF);
        put16(b, at + 14, d.style >> 16);
        put16(b, at + 16, static_cast<USHORT>(d.x));
        put16(b, at + 18, static_cast<USHORT>(d.y));
        put16(b, at + 20, static_cast<USHORT>(d.cx));
        put16(b, at + 22, static_cast<USHORT>(d.cy));
        put16(b, at + 24, d.id);
        put16(b, at + 26, 0xFFFF);
        if (d.ctlData.empty()) {
            put16(b, at + 28, 0xFFFF);
        } else {
            // The offset is read before the data is appended, so it points at the first byte.
            put16(b, at + 28, static_cast<unsigned>(b.size()));
            b.insert(b.end(), d.ctlData.begin(), d.ctlData.end());
        }
    }
    // The total size is known only now that the texts and data have been appended.
    put16(b, 0, static_cast<unsigned>(b.size()));
    put16(b, 2, def.type);
    put16(b, 4, def.codepage);
    put16(b, 6, header);
    put16(b, 8, 1);
    put16(b, 10, def.focusItem);
    put16(b, 12, 0);
    return b;
}

void DialogTest::SetUp() {
    {
        std::lock_guard lock(mutex);
        // Cleared before the program starts, so counts from an earlier test are gone and the first
        // paint of this one is kept.
        seen = Seen{};
    }
    ASSERT_TRUE(TestStartProgram(Entry));
    frame_ = TestFrameWindow();
    client_ = TestClientWindow();
    ASSERT_NE(frame_, 0u);
    ASSERT_NE(client_, 0u);
}

void DialogTest::TearDown() { TestStopProgram(); }

void DialogTest::Idle() { ASSERT_TRUE(TestWaitIdle()); }

HWND DialogTest::Open(const Behaviour& b) {
    {
        std::lock_guard lock(mutex);
        pending = b;
    }
    // Posted, not sent: the handler returns only when the dialog closes, so a send would block the
    // test. `pending` has to be filled before this line.
    EXPECT_TRUE(WinPostMsg(client_, WM_OPENDIALOG, 0, 0));
    Idle();
    // Remembered for Item, ItemText and SetItemText, which work on the dialog opened last.
    dialog_ = TestActiveDialog();
    return dialog_;
}

void DialogTest::OpenMessageBox(const std::string& text, const std::string& caption, USHORT style, HWND owner) {
    {
        std::lock_guard lock(mutex);
        boxRequest = BoxRequest{text, caption, style, owner};
    }
    EXPECT_TRUE(WinPostMsg(client_, WM_OPENBOX, 0, 0));
    Idle();
}

std::string DialogTest::ItemText(USHORT id, SHORT buffer) const {
    std::string out;
    OnMain([&] {
        // The buffer is prefilled with '#', so a returned length greater than what was really
        // copied shows up in the text.
        std::vector<char> b(static_cast<size_t>(buffer) + 1, '#');
        USHORT n = WinQueryDlgItemText(dialog_, id, buffer, b.data());
        out.assign(b.data(), n);
    });
    return out;
}

void DialogTest::SetItemText(USHORT id, const std::string& text) {
    OnMain([&] { WinSetDlgItemText(dialog_, id, text.c_str()); });
    Idle();
}

void DialogTest::Key(USHORT vk, USHORT kc) {
    TestKey(vk, kc);
    Idle();
}

void DialogTest::Type(const char* utf8) {
    TestType(utf8);
    Idle();
}

void DialogTest::Click(HWND hwnd, LONG x, LONG y) {
    ASSERT_TRUE(TestClickWindow(hwnd, x, y));
    Idle();
}

RECTL DialogTest::ScreenRect(HWND hwnd) const {
    RECTL r{};
    EXPECT_TRUE(TestWindowScreenRect(hwnd, &r));
    return r;
}

void DialogTest::ClickCentre(HWND hwnd) {
    RECTL r = ScreenRect(hwnd);
    // Click takes coordinates relative to the window, so half the width and height are enough: a
    // window from 100 to 140 across and 50 to 70 up is clicked at (20, 10).
    Click(hwnd, (r.xRight - r.xLeft) / 2, (r.yTop - r.yBottom) / 2);
}

}  // namespace dlgtest
