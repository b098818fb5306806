// The message box: modal over its owner, closed by its button or keys.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "dialog_program.h"
#include "platform/window/dialog/message_box_layout.h"

namespace dlgtest {
namespace {

class MessageBox : public DialogTest {
protected:
    // The four-field dialog whose OK shows the program's failure message,
    // as its dialogs do when the drawing thread cannot be made.
    void OpenDialogWithFailingOk() {
        Behaviour b;
        b.def = FourFieldTemplate();
        b.onCommand = [this](HWND dlg, USHORT id) {
            // Returning false leaves other commands to the normal handling, which is how Esc can
            // still close this dialog at the end of the test.
            if (id != DID_OK) return false;
            // The call returns once the box is closed, so answers_ stays 0 while the box is up.
            // Returning true afterwards keeps the dialog open although OK was pressed.
            USHORT r = WinMessageBox(HWND_DESKTOP, dlg, "Cannot create second thread!", "Thread2", 0,
                                     MB_OK | MB_ICONEXCLAMATION);
            answers_.fetch_add(1);
            lastAnswer_.store(r);
            return true;
        };
        ASSERT_NE(Open(b), 0u);
    }
    // This is whichever dialog is in front: the box while it is up, then the dialog below it, or 0
    // when none is left. Tests over a dialog must therefore compare it with that dialog.
    HWND box() { return TestActiveDialog(); }
    std::atomic<int> answers_{0};
    std::atomic<USHORT> lastAnswer_{0};
};

TEST_F(MessageBox, IsModalOverTheDialogThatOwnsIt) {
    OpenDialogWithFailingOk();
    HWND dlg = dialog_;
    ClickCentre(Item(DID_OK));
    HWND mb = box();
    ASSERT_NE(mb, 0u);
    ASSERT_NE(mb, dlg) << "the box is in front";
    EXPECT_FALSE(TestIsWindowEnabled(dlg)) << "its owner takes no input";
    EXPECT_EQ(answers_.load(), 0) << "WinMessageBox has not returned";
    EXPECT_EQ(TestDialogItem(mb, vpm::kMessageBoxHeadingId) != 0, true);
    EXPECT_EQ(TestWindowText(TestDialogItem(mb, vpm::kMessageBoxHeadingId)), "Thread2");
    EXPECT_EQ(TestWindowText(TestDialogItem(mb, vpm::kMessageBoxTextId)), "Cannot create second thread!");
    EXPECT_EQ(TestFocusWindow(), TestDialogItem(mb, DID_OK));

    // Keys go to the box, not to the dialog behind it.
    Key(VK_TAB);
    EXPECT_EQ(TestFocusWindow(), TestDialogItem(mb, DID_OK)) << "OK is its only tab stop";
    Key(VK_NEWLINE);
    EXPECT_EQ(answers_.load(), 1);
    EXPECT_EQ(lastAnswer_.load(), MBID_OK);
    EXPECT_FALSE(TestIsWindowShowing(mb));
    // The dialog stays open, usable again, with its focus back.
    EXPECT_TRUE(TestIsWindowShowing(dlg));
    EXPECT_TRUE(TestIsWindowEnabled(dlg));
    // The two modal levels are undone one at a time: closing the box enables its owner alone, and
    // the main window follows when Esc ends the dialog.
    EXPECT_FALSE(TestIsWindowEnabled(frame_)) << "the main window still waits for the dialog";
    EXPECT_EQ(TestActiveDialog(), dlg);
    // The click that opened the box had put the focus on the dialog's OK button, so that is where
    // it must return.
    EXPECT_EQ(Focus(), Item(DID_OK));
    EXPECT_FALSE(Snapshot().returned);
    Key(VK_ESC);
    EXPECT_TRUE(Snapshot().returned);
    EXPECT_TRUE(TestIsWindowEnabled(frame_));
}

TEST_F(MessageBox, EnterSpaceEscOrAClickCloseItWithOk) {
    // Inside this test the enumerator Click hides the fixture's method of that name; the mouse
    // case uses ClickCentre.
    enum How { Enter, Space, Esc, Click };
    // Each pass opens a new box directly over the main window and has to close it, as the next
    // pass expects to start without one.
    for (How how : {Enter, Space, Esc, Click}) {
        OpenMessageBox("Cannot create second thread!", "Thread2", MB_OK | MB_ICONEXCLAMATION);
        HWND mb = box();
        ASSERT_NE(mb, 0u) << how;
        EXPECT_FALSE(TestIsWindowEnabled(frame_)) << how;
        switch (how) {
        case Enter:
            Key(VK_NEWLINE);
            break;
        case Space:
            Key(VK_SPACE);
            break;
        // The box has no Cancel button here, so Esc must answer MBID_OK; with MB_OKCANCEL it
        // answers MBID_CANCEL.
        case Esc:
            Key(VK_ESC);
            break;
        case Click:
            ClickCentre(TestDialogItem(mb, DID_OK));
            break;
        }
        Seen s = Snapshot();
        EXPECT_TRUE(s.boxReturned) << how;
        EXPECT_EQ(s.boxResult, MBID_OK) << how;
        EXPECT_EQ(box(), 0u) << how;
        EXPECT_TRUE(TestIsWindowEnabled(frame_)) << how;
    }
}

TEST_F(MessageBox, EscGivesCancelWhenTheBoxHasACancelButton) {
    OpenMessageBox("Go on?", "Question", MB_OKCANCEL | MB_ICONQUESTION);
    ASSERT_NE(TestDialogItem(box(), DID_CANCEL), 0u);
    Key(VK_ESC);
    EXPECT_EQ(Snapshot().boxResult, MBID_CANCEL);
}

TEST_F(MessageBox, ShowsAnExclamationIcon) {
    OpenMessageBox("Cannot create second thread!", "Thread2", MB_OK | MB_ICONEXCLAMATION);
    HWND icon = TestDialogItem(box(), vpm::kMessageBoxIconId);
    ASSERT_NE(icon, 0u);
    TESTPELS p;
    ASSERT_TRUE(TestReadWindowPels(icon, &p));
    int yellow = 0, black = 0;
    for (ULONG v : p.pels) {
        // A pel holds red, green and blue from the high byte to the low one. The shift binds
        // tighter than the mask, so no parentheses are needed.
        ULONG r = v >> 16 & 0xFF, g = v >> 8 & 0xFF, b = v & 0xFF;
        // The comparison adds 1 or 0. Its loose bounds accept a range of yellows, while the mark
        // is counted in pure black.
        yellow += r > 200 && g > 160 && b < 80;
        black += v == 0;
    }
    EXPECT_GT(yellow, 100) << "a yellow sign";
    EXPECT_GT(black, 20) << "with a dark mark";
}

TEST_F(MessageBox, AnyTextFitsOnTheScreen) {
    std::string longText;
    for (int i = 0; i < 40; i++) longText += "a rather long message ";
    // The cases are no text, one letter, 880 characters with blanks to wrap at, a line break in
    // the text, and 300 letters that offer no blank.
    const std::string texts[] = {"", "x", longText, "two\nlines", std::string(300, 'W')};
    for (const std::string& text : texts) {
        OpenMessageBox(text, "", MB_OK);
        HWND mb = box();
        ASSERT_NE(mb, 0u);
        RECTL r = ScreenRect(mb);
        EXPECT_GE(r.xLeft, 0);
        EXPECT_GE(r.yBottom, 0);
        EXPECT_LE(r.xRight, 1024);
        EXPECT_LE(r.yTop, 768);
        // Every line of the text is there, in order.
        std::string joined;
        // The walk starts at the box's top child while c is 0, then follows QW_NEXT until no
        // window is left.
        for (HWND c = 0;;) {
            HWND next = 0;
            OnMain([&] { next = c ? WinQueryWindow(c, QW_NEXT, FALSE) : WinQueryWindow(mb, QW_TOP, FALSE); });
            if (!next) break;
            c = next;
            bool isLine = false;
            // The lines are separate windows that share one id, so a lookup by id wouldn't reach
            // them all. Joining them in window order also checks that the lines come in reading
            // order.
            OnMain([&] { isLine = WinQueryWindowUShort(c, QWS_ID) == vpm::kMessageBoxTextId; });
            if (isLine) joined += TestWindowText(c);
        }
        std::string squeezed;
        // Wrapping may drop the blanks at its breaks, and a line break becomes a new window, so
        // both sides are compared without them.
        for (char ch : text)
            if (ch != ' ' && ch != '\n') squeezed += ch;
        std::string got;
        for (char ch : joined)
            if (ch != ' ') got += ch;
        EXPECT_EQ(got, squeezed);
        // Enter closes this box before the next text opens its own.
        Key(VK_NEWLINE);
        EXPECT_EQ(Snapshot().boxResult, MBID_OK);
    }
}

}  // namespace
}  // namespace dlgtest
