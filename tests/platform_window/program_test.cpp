// A small program run through the test API the way program tests run the
// real one: its own main thread, input injected from the test's thread.
#include <atomic>
#include <thread>

#include "platform/testapi/kernel.h"
#include "platform/testapi/window.h"
#include "test_menu.h"
#include "wm_fixture.h"

namespace {

// The program's main thread writes these while the test's thread reads them, so they are atomic.
// SetUp resets the four counters for each test; clientHandle is not reset, and each run of
// SmallProgram overwrites it.
std::atomic<int> commandsSeen{0};
std::atomic<int> lastCommand{0};
std::atomic<int> userMessages{0};
std::atomic<HWND> clientHandle{0};
std::atomic<int> destroyedBeforeReturn{0};

MRESULT ProgramClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_COMMAND:
        lastCommand = SHORT1FROMMP(mp1);
        commandsSeen++;
        return 0;
    case WM_USER + 1:
        userMessages++;
        return 0;
    case WM_DESTROY:
        destroyedBeforeReturn++;
        return 0;
    case WM_PAINT: {
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        // The rectangle is far larger than the window, so the fill relies on clipping to the
        // client and needs no size query.
        RECTL all{0, 0, 10000, 10000};
        WinFillRect(hps, &all, CLR_CYAN);
        WinEndPaint(hps);
        return 0;
    }
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The exit code carries the verdict back to the test's thread: 7 when exactly one WM_DESTROY had
// arrived by the time WinDestroyWindow returned, 99 for none or several.
int SmallProgram() {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Small", ProgramClientProc, CS_SIZEREDRAW, 0);
    static ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                         FCF_SHELLPOSITION | FCF_TASKLIST;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Small", "Small", 0, NULLHANDLE, 1, &client);
    clientHandle = client;
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyWindow(frame);
    // Sampled before the queue goes away, so a WM_DESTROY that came only during the later teardown
    // would not count.
    int afterDestroy = destroyedBeforeReturn;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return afterDestroy == 1 ? 7 : 99;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        // The counters must be reset before the program starts, because its thread may change them
        // from then on.
        commandsSeen = 0;
        lastCommand = 0;
        userMessages = 0;
        destroyedBeforeReturn = 0;
        ASSERT_TRUE(TestStartProgram(SmallProgram));
    }
    void TearDown() override { TestStopProgram(); }
};

TEST_F(Program, StartsShowsItsWindowAndIsFoundByTheTestApi) {
    HWND frame = TestFrameWindow();
    ASSERT_NE(frame, 0u);
    EXPECT_EQ(TestClientWindow(), clientHandle.load());
    EXPECT_NE(TestMenuWindow(), 0u);
    EXPECT_EQ(TestActiveDialog(), 0u);
    EXPECT_EQ(TestTopLevelCount(), 1u);
    EXPECT_EQ(TestHostTitle(frame), "Small");
    TESTPELS pels;
    ASSERT_TRUE(TestReadWindowPels(TestClientWindow(), &pels));
    ASSERT_GT(pels.cx, 0);
    // Cyan read back as 0x00RRGGBB. Two opposite corners are checked, so a fill that covers only
    // part of the client is noticed.
    EXPECT_EQ(pels.at(0, 0), 0x0000FFFFu);
    EXPECT_EQ(pels.at(pels.cx - 1, pels.cy - 1), 0x0000FFFFu);
}

TEST_F(Program, MenuChoiceByMouseReachesTheClient) {
    RECTL r;
    ASSERT_TRUE(TestMenuItemScreenRect(TM_TYPES, &r));
    // The first click opens the pulldown. The wait after it lets the program's thread do so before
    // the rectangle of an item inside is asked for.
    TestClickScreen((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    ASSERT_TRUE(TestWaitIdle());
    ASSERT_TRUE(TestMenuItemScreenRect(TM_KAM, &r));
    TestClickScreen((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    ASSERT_TRUE(TestWaitIdle());
    // Exactly one, so opening the pulldown must not count as a command of its own.
    EXPECT_EQ(commandsSeen.load(), 1);
    EXPECT_EQ(lastCommand.load(), TM_KAM);
}

TEST_F(Program, PostFromAnotherThreadIsHandledAtOnce) {
    std::thread poster([] {
        HAB own = WinInitialize(0);
        for (int i = 0; i < 5; i++) WinPostMsg(clientHandle, WM_USER + 1, 0, 0);
        WinTerminate(own);
    });
    poster.join();
    // The join proves only that the five messages were posted. The program's thread handles them
    // later, hence the wait before counting.
    ASSERT_TRUE(TestWaitIdle());
    EXPECT_EQ(userMessages.load(), 5);
}

TEST_F(Program, ClosingTheHostEndsTheProgramAfterDestroy) {
    // The close ends the message loop, after which SmallProgram destroys its frame and returns its
    // code.
    ASSERT_TRUE(TestCloseHost(TestFrameWindow()));
    int code = -1;
    ASSERT_TRUE(TestWaitProgramExit(10000, &code));
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(TestProgramRunning());
}

TEST_F(Program, MenuAttributeAndKeyboardThroughTheTestApi) {
    EXPECT_EQ(TestMenuItemAttr(TM_RUN, MIA_DISABLED), 0);
    TestKeyChar('r', KC_ALT);
    ASSERT_TRUE(TestWaitIdle());
    LONG index = -1;
    ASSERT_TRUE(TestMenuPulldownOpen(&index));
    // Bar items count from 0, so 1 is TM_RUN, the second pulldown.
    EXPECT_EQ(index, 1);
    // Enter takes the pulldown's only item, TM_STOP, without any arrow key.
    TestKey(VK_NEWLINE);
    ASSERT_TRUE(TestWaitIdle());
    EXPECT_EQ(lastCommand.load(), TM_STOP);
    EXPECT_FALSE(TestMenuActive());
}

TEST_F(Program, ResizeAndMinimiseRestoreKeepThePictureShown) {
    HWND frame = TestFrameWindow();
    ASSERT_TRUE(TestResizeHost(frame, 300, 200));
    ASSERT_TRUE(TestWaitIdle());
    RECTL r;
    ASSERT_TRUE(TestWindowScreenRect(frame, &r));
    EXPECT_EQ(r.xRight - r.xLeft, 300);
    EXPECT_EQ(r.yTop - r.yBottom, 200);
    ASSERT_TRUE(TestMinimizeHost(frame));
    ASSERT_TRUE(TestWaitIdle());
    EXPECT_TRUE(TestHostMinimized(frame));
    EXPECT_FALSE(TestIsWindowShowing(TestClientWindow()));
    ASSERT_TRUE(TestRestoreHost(frame));
    ASSERT_TRUE(TestWaitIdle());
    TESTPELS pels;
    ASSERT_TRUE(TestReadWindowPels(TestClientWindow(), &pels));
    EXPECT_EQ(pels.at(pels.cx / 2, pels.cy / 2), 0x0000FFFFu);
}

}  // namespace
