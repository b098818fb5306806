// Queue, classes, creation and destruction, sending and posting.
#include <atomic>
#include <thread>

#include "platform/drivers/display/null_display.h"
#include "wm_fixture.h"

namespace {

using MessageCore = WmTest;

// Makes a window under HWND_OBJECT, with no size and no place on the screen, for tests that need
// just a handle and a procedure. The default name must stay equal to kClass, because a test below
// registers kClass anew and expects this function to use it. A refused creation returns 0.
HWND CreateObject(const char* cls = "Recorder", USHORT id = 0) {
    return WinCreateWindow(HWND_OBJECT, cls, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, id, nullptr, nullptr);
}

TEST_F(MessageCore, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
    HWND hwnd = CreateObject();
    ASSERT_NE(hwnd, 0u);
    EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + 1, 11, 12));
    EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + 2, 21, 22));
    // The quit message goes to the queue itself, not to a window, and waits its turn behind the
    // two posted before it.
    EXPECT_TRUE(WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0));

    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.hwnd, hwnd);
    EXPECT_EQ(q.msg, WM_USER + 1);
    EXPECT_EQ(q.mp1, 11u);
    EXPECT_EQ(q.mp2, 12u);
    WinDispatchMsg(hab, &q);
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_USER + 2);
    WinDispatchMsg(hab, &q);
    // WinGetMsg returns false for WM_QUIT, which ends a usual message loop, but it still fills in
    // q.
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_QUIT);

    auto got = LoggedFor(hwnd, WM_USER + 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].mp2, 12u);
    EXPECT_EQ(LoggedFor(hwnd, WM_USER + 2).size(), 1u);
}

TEST_F(MessageCore, PeekWithoutRemoveLeavesTheMessage) {
    HWND hwnd = CreateObject();
    WinPostMsg(hwnd, WM_USER, 1, 0);
    QMSG q;
    // The message stays in the queue, so the next call finds it again; only that call, with
    // PM_REMOVE, uses it up.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, WM_USER);
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.msg, WM_USER);
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(MessageCore, FiltersSelectByWindowAndRange) {
    HWND a = CreateObject();
    HWND b = CreateObject();
    WinPostMsg(a, WM_USER + 5, 0, 0);
    WinPostMsg(b, WM_USER + 1, 0, 0);
    WinPostMsg(a, WM_USER + 9, 0, 0);
    QMSG q;
    // The message for a is older, but the window filter passes over it and leaves it in place.
    ASSERT_TRUE(WinPeekMsg(hab, &q, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.hwnd, b);
    // The range from +8 to +10 matches +9 and skips the older +5. In the next call 0 and 0 mean no
    // range at all, so the +5 left behind comes out.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER + 8, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(q.msg, WM_USER + 9);
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.msg, WM_USER + 5);
}

TEST_F(MessageCore, PostFromAnotherThreadWakesASleepingGetMsg) {
    HWND hwnd = CreateObject();
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        // Only once the main thread sleeps in the driver's wait.
        vpm::display::TheNullDisplay()->waitIdle();
        // The thread takes its own anchor block and ends it itself, but needs no message queue to
        // post to a window of the main thread.
        HAB own = WinInitialize(0);
        posted = WinPostMsg(hwnd, WM_USER + 7, 70, 0) != 0;
        WinTerminate(own);
    });
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    // Join before looking at posted: the main thread can receive the message before the poster has
    // stored its result.
    poster.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(q.hwnd, hwnd);
    EXPECT_EQ(q.msg, WM_USER + 7);
    EXPECT_EQ(q.mp1, 70u);
}

TEST_F(MessageCore, SendIsADirectCallOnlyOnTheMainThread) {
    HWND hwnd = CreateObject();
    SetMsgHook([](HWND, USHORT msg, MPARAM mp1, MPARAM, MRESULT* r) {
        if (msg != WM_USER) return false;
        *r = mp1 * 2;
        return true;
    });
    EXPECT_EQ(WinSendMsg(hwnd, WM_USER, 21, 0), 42u);
    size_t before = MessageLog().size();
    // Starts at a value the call should not return, so the 0 checked below must come from
    // WinSendMsg.
    MRESULT fromOther = 99;
    std::thread other([&] { fromOther = WinSendMsg(hwnd, WM_USER, 21, 0); });
    other.join();
    EXPECT_EQ(fromOther, 0u);
    // An unchanged log shows that the window procedure did not run for the other thread, neither
    // directly nor by way of the main thread.
    EXPECT_EQ(MessageLog().size(), before);
}

TEST_F(MessageCore, OtherThreadsHaveNoQueueOfTheirOwn) {
    // All three start at the opposite of what is expected, so a result that was not stored fails
    // the test.
    HMQ second = 1;
    BOOL gotMsg = TRUE;
    BOOL postedToNoWindow = TRUE;
    std::thread other([&] {
        HAB own = WinInitialize(0);
        second = WinCreateMsgQueue(own, 0);
        QMSG q;
        gotMsg = WinGetMsg(own, &q, NULLHANDLE, 0, 0);  // must not hang
        // Posting to no window needs a queue of the thread's own, and this thread could not get
        // one. Posting to a real window from such a thread does work, as tested above.
        postedToNoWindow = WinPostMsg(NULLHANDLE, WM_USER, 0, 0);
        WinTerminate(own);
    });
    other.join();
    EXPECT_EQ(second, 0u);
    EXPECT_FALSE(gotMsg);
    EXPECT_FALSE(postedToNoWindow);
}

TEST_F(MessageCore, DefaultCloseProcessingPostsQuit) {
    HWND hwnd = CreateObject();
    // Nothing answers WM_CLOSE here, so the default handling posts WM_QUIT. It is already in the
    // queue when WinGetMsg is called, which therefore returns at once.
    WinSendMsg(hwnd, WM_CLOSE, 0, 0);
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_QUIT);
}

TEST_F(MessageCore, SystemCloseBecomesClose) {
    HWND hwnd = CreateObject();
    // A chain of defaults: the system command leads to WM_CLOSE for the same window, and that in
    // turn posts the WM_QUIT found at the end.
    WinSendMsg(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Drain();
    EXPECT_EQ(LoggedFor(hwnd, WM_CLOSE).size(), 1u);
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
}

TEST_F(MessageCore, DestroySendsDestroyToTheWindowThenItsChildrenBeforeReturning) {
    HWND parent = CreateObject();
    HWND child = WinCreateWindow(parent, kClass, "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 5, nullptr, nullptr);
    HWND grandchild = WinCreateWindow(child, kClass, "", 0, 0, 0, 5, 5, NULLHANDLE, HWND_TOP, 6, nullptr, nullptr);
    ASSERT_NE(grandchild, 0u);
    MessageLog().clear();
    // During WM_DESTROY the window and its children still answer.
    bool childAliveInParentDestroy = false;
    SetMsgHook([&](HWND h, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        // The ID 5 can be read only while the child's handle is still good, so it serves as the
        // sign of life. Windows may thus still use their children while handling WM_DESTROY.
        if (msg == WM_DESTROY && h == parent) childAliveInParentDestroy = WinQueryWindowUShort(child, QWS_ID) == 5;
        return false;
    });
    EXPECT_TRUE(WinDestroyWindow(parent));
    // Read without a Drain: all three messages were sent, not posted, and run from the outside in.
    auto destroys = LoggedOf(WM_DESTROY);
    ASSERT_EQ(destroys.size(), 3u);
    EXPECT_EQ(destroys[0].hwnd, parent);
    EXPECT_EQ(destroys[1].hwnd, child);
    EXPECT_EQ(destroys[2].hwnd, grandchild);
    EXPECT_TRUE(childAliveInParentDestroy);
}

TEST_F(MessageCore, StaleHandlesFailEverywhere) {
    HWND hwnd = CreateObject("Recorder", 3);
    ASSERT_TRUE(WinDestroyWindow(hwnd));
    // The slot is reused at some point; the old handle must still fail.
    std::vector<HWND> others;
    // Eight new windows make it likely that the freed slot is used again. None of them may get the
    // old handle value, or the checks below would act on a live window.
    for (int i = 0; i < 8; i++) others.push_back(CreateObject());
    for (HWND o : others) EXPECT_NE(o, hwnd);

    MessageLog().clear();
    EXPECT_FALSE(WinDestroyWindow(hwnd));
    EXPECT_FALSE(WinPostMsg(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(WinSendMsg(hwnd, WM_USER, 0, 0), 0u);
    EXPECT_EQ(WinQueryWindow(hwnd, QW_PARENT, FALSE), 0u);
    EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 0);
    RECTL r{1, 2, 3, 4};
    EXPECT_FALSE(WinQueryWindowRect(hwnd, &r));
    EXPECT_FALSE(WinSetWindowText(hwnd, "x"));
    EXPECT_FALSE(WinShowWindow(hwnd, TRUE));
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, hwnd));
    EXPECT_EQ(WinOpenWindowDC(hwnd), 0u);
    // None of the refused calls may have reached a window procedure, neither the old window's nor
    // one of the eight new ones.
    EXPECT_TRUE(MessageLog().empty());
    // Made-up and pseudo handles are refused the same way.
    for (HWND bogus : {HWND(7), HWND(0xFFFFFFFFu), HWND(0x12345678u), HWND_DESKTOP, HWND_OBJECT, HWND_TOP})
        EXPECT_FALSE(WinPostMsg(bogus, WM_USER, 0, 0)) << bogus;
}

TEST_F(MessageCore, MessagesPostedToAWindowThatDiesAreDropped) {
    HWND a = CreateObject();
    HWND b = CreateObject();
    WinPostMsg(a, WM_USER + 1, 0, 0);
    WinPostMsg(b, WM_USER + 2, 0, 0);
    WinDestroyWindow(a);
    QMSG q;
    // The message for a was posted first, yet the oldest one found is b's, and nothing follows it.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.hwnd, b);
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(MessageCore, CreateNeedsARegisteredClassAndMayBeRefused) {
    EXPECT_EQ(CreateObject("NoSuchClass"), 0u);
    EXPECT_EQ(CreateObject(nullptr), 0u);
    // The class is valid this time; creation fails because the parent is no window.
    EXPECT_EQ(WinCreateWindow(HWND(0x4242), kClass, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr, nullptr), 0u);

    SetMsgHook([](HWND, USHORT msg, MPARAM, MPARAM, MRESULT* r) {
        if (msg != WM_CREATE) return false;
        *r = TRUE;  // refuse
        return true;
    });
    MessageLog().clear();
    // A TRUE answer to WM_CREATE means no, and the caller gets 0 instead of a handle.
    EXPECT_EQ(CreateObject(), 0u);
    ASSERT_FALSE(MessageLog().empty());
    EXPECT_EQ(MessageLog().front().msg, WM_CREATE);
    // A refused window still gets one WM_DESTROY, so a procedure must be able to handle it after
    // giving up halfway through WM_CREATE.
    EXPECT_EQ(LoggedOf(WM_DESTROY).size(), 1u);
}

TEST_F(MessageCore, CreateSendsCreateThenSizeWithTheGivenSize) {
    HWND parent = CreateObject();
    MessageLog().clear();
    HWND child = WinCreateWindow(parent, kClass, "abc", 0, 3, 4, 30, 40, NULLHANDLE, HWND_TOP, 9, nullptr, nullptr);
    ASSERT_GE(MessageLog().size(), 2u);
    EXPECT_EQ(MessageLog()[0].msg, WM_CREATE);
    EXPECT_EQ(MessageLog()[1].msg, WM_SIZE);
    // The size is packed with the width in the low half and the height in the high half. It is
    // sent even though the window is created without WS_VISIBLE.
    EXPECT_EQ(MessageLog()[1].mp2, MPFROM2SHORT(30, 40));
    EXPECT_EQ(WinQueryWindow(child, QW_PARENT, FALSE), parent);
    EXPECT_EQ(WinWindowFromID(parent, 9), child);
    EXPECT_EQ(WinQueryWindowUShort(child, QWS_ID), 9);
    RECTL r;
    ASSERT_TRUE(WinQueryWindowRect(child, &r));
    EXPECT_EQ(r.xRight, 30);
    EXPECT_EQ(r.yTop, 40);
    CHAR buf[8];
    EXPECT_EQ(WinQueryWindowText(child, sizeof buf, buf), 3);
    EXPECT_STREQ(buf, "abc");
}

TEST_F(MessageCore, RegisteringAClassAgainReplacesItsProcedure) {
    static int calls = 0;
    // The counter is static because a window procedure cannot capture, and it is reset so that a
    // repeated run starts at 0.
    calls = 0;
    PFNWP counting = [](HWND h, USHORT m, MPARAM a, MPARAM b) -> MRESULT {
        calls++;
        return WinDefWindowProc(h, m, a, b);
    };
    ASSERT_TRUE(WinRegisterClass(hab, kClass, counting, 0, 0));
    // Creating the window already sends messages. They must reach the new procedure, which raises
    // calls, and not the recorder, whose log stays empty.
    HWND hwnd = CreateObject();
    ASSERT_NE(hwnd, 0u);
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(MessageLog().empty());
    EXPECT_FALSE(WinRegisterClass(hab, nullptr, counting, 0, 0));
    EXPECT_FALSE(WinRegisterClass(hab, "", counting, 0, 0));
    EXPECT_FALSE(WinRegisterClass(hab, "X", nullptr, 0, 0));
}

TEST_F(MessageCore, WindowWordsAreZeroAndBoundsChecked) {
    // Four extra bytes per window set the limits below: a USHORT at offset 2 ends at byte 4 and
    // fits, at 3 it would end at 5. A ULONG fits at offset 0 alone.
    ASSERT_TRUE(WinRegisterClass(hab, "Worded", RecordingProc, 0, 4));
    HWND hwnd = CreateObject("Worded");
    EXPECT_EQ(WinQueryWindowUShort(hwnd, 0), 0);
    EXPECT_EQ(WinQueryWindowUShort(hwnd, 2), 0);
    EXPECT_EQ(WinQueryWindowUShort(hwnd, 3), 0);   // would read past the end
    EXPECT_EQ(WinQueryWindowUShort(hwnd, 100), 0);
    EXPECT_EQ(WinQueryWindowULong(hwnd, 0), 0u);
    EXPECT_EQ(WinQueryWindowULong(hwnd, 1), 0u);   // would read past the end
}

TEST_F(MessageCore, StyleWordIsTheCreationStyle) {
    const ULONG style = WS_VISIBLE | WS_TABSTOP | WS_GROUP | 0x0008;
    HWND parent = CreateObject();
    HWND child = WinCreateWindow(parent, kClass, "", style, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 3, nullptr, nullptr);
    ASSERT_NE(child, 0u);
    // The minimized and maximized bits describe the current state, so they are masked out before
    // the comparison with the creation style.
    EXPECT_EQ(WinQueryWindowULong(child, QWL_STYLE) & ~(WS_MINIMIZED | WS_MAXIMIZED), style);
    WinDestroyWindow(child);
    EXPECT_EQ(WinQueryWindowULong(child, QWL_STYLE), 0u) << "a stale handle finds nothing";
}

TEST_F(MessageCore, UnhandledCharGoesToTheOwnerElseTheParent) {
    HWND owner = CreateObject();
    HWND parent = CreateObject();
    HWND owned = WinCreateWindow(parent, kClass, "", 0, 0, 0, 1, 1, owner, HWND_TOP, 1, nullptr, nullptr);
    HWND orphan = WinCreateWindow(parent, kClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
    MessageLog().clear();
    WinSendMsg(owned, WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT('a', 0));
    // One entry for the window itself and one for its owner. The parent gets none, because an
    // owner takes precedence over it.
    ASSERT_EQ(LoggedOf(WM_CHAR).size(), 2u);
    EXPECT_EQ(LoggedOf(WM_CHAR)[1].hwnd, owner);
    MessageLog().clear();
    WinSendMsg(orphan, WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT('b', 0));
    ASSERT_EQ(LoggedOf(WM_CHAR).size(), 2u);
    EXPECT_EQ(LoggedOf(WM_CHAR)[1].hwnd, parent);
    // The message is passed on with its parameters unchanged.
    EXPECT_EQ(LoggedOf(WM_CHAR)[1].mp2, MPFROM2SHORT('b', 0));
}

TEST_F(MessageCore, AnchorBlocksArePerThread) {
    // A second call on the same thread hands back the anchor block it already has.
    HAB again = WinInitialize(0);
    EXPECT_EQ(again, hab);
    HAB other = 0;
    BOOL terminatedForeign = TRUE;
    std::thread t([&] {
        other = WinInitialize(0);
        // Each thread can end only its own block, so this fails and hab stays usable for the main
        // thread.
        terminatedForeign = WinTerminate(hab);  // not this thread's
        WinTerminate(other);
    });
    t.join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, hab);
    EXPECT_FALSE(terminatedForeign);
}

TEST_F(MessageCore, QueueCanBeMadeAgainAfterItIsDestroyed) {
    HWND hwnd = CreateObject();
    ASSERT_TRUE(WinDestroyMsgQueue(hmq));
    // The window was made before the queue went away, but with no queue there is nowhere to put a
    // message for it.
    EXPECT_FALSE(WinPostMsg(hwnd, WM_USER, 0, 0));
    // Stored in the fixture's own member, so that it names the live queue from here on.
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
    // The class is registered again for the new queue before a window of it is created.
    ASSERT_TRUE(WinRegisterClass(hab, kClass, RecordingProc, 0, 0));
    EXPECT_NE(CreateObject(), 0u);
}

}  // namespace
