// The standard window: creation order, size and paint, host actions,
// window device contexts and system values.
#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "platform/drivers/display/null_display.h"
#include "test_menu.h"
#include "std_window_fixture.h"

namespace {

using StdWindow = StdWindowTest;

// What the client saw of its frame during WM_CREATE.
struct CreateView {
    bool seen = false;
    bool menuThere = false;
    // Starts nonzero so that the later check for 0 passes only if the hook really ran and copied a
    // handle that was still empty.
    HWND clientStoredYet = 1;
    HWND parent = 0;
};

TEST_F(StdWindow, ClientIsCreatedInsideTheCallAfterTheMenuAndBeforeItsHandleIsStored) {
    static HWND storedClient;
    // A static keeps its value when the test is repeated in one process, so it is cleared before
    // the call.
    storedClient = 0;
    CreateView view;
    // Only the first WM_CREATE is recorded. The hook returns false, so RecordingProc still gives
    // the message its default processing and creation goes on.
    SetMsgHook([&](HWND hwnd, USHORT msg, MPARAM, MPARAM, MRESULT*) {
        if (msg == WM_CREATE && !view.seen) {
            view.seen = true;
            view.parent = WinQueryWindow(hwnd, QW_PARENT, FALSE);
            view.menuThere = WinWindowFromID(view.parent, FID_MENU) != 0;
            view.clientStoredYet = storedClient;
        }
        return false;
    });
    ULONG flags = kMainFrameFlags;
    // The call stores the client's handle in the very variable the hook reads, which is how the
    // hook can tell whether the store has happened yet.
    HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kClass, "Vortane", 0, NULLHANDLE, 1, &storedClient);
    ASSERT_NE(f, 0u);
    EXPECT_TRUE(view.seen);
    EXPECT_TRUE(view.menuThere);
    EXPECT_EQ(view.clientStoredYet, 0u);
    EXPECT_EQ(view.parent, f);
    EXPECT_EQ(WinWindowFromID(f, FID_CLIENT), storedClient);

    // After creation: WM_SIZE with the client's size, then WM_PAINT.
    auto sizes = LoggedFor(storedClient, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    RECTL rc;
    WinQueryWindowRect(storedClient, &rc);
    EXPECT_GT(rc.xRight, 0);
    EXPECT_GT(rc.yTop, 0);
    // The width is in the low half and the height in the high half: a client of 300 by 200 gives
    // 0x00C8012C.
    EXPECT_EQ(sizes.back().mp2, MPFROM2SHORT(rc.xRight, rc.yTop));
    // Creation only leaves the client invalid; the paint comes once Drain runs the queue.
    EXPECT_TRUE(LoggedFor(storedClient, WM_PAINT).empty());
    Drain();
    ASSERT_EQ(LoggedFor(storedClient, WM_PAINT).size(), 1u);
    size_t createAt = 0, sizeAt = 0, paintAt = 0;
    // Each index ends up at the last message of its kind, so the checks below say that even the
    // last WM_SIZE came before the paint.
    for (size_t i = 0; i < MessageLog().size(); i++) {
        const LoggedMsg& m = MessageLog()[i];
        if (m.hwnd != storedClient) continue;
        if (m.msg == WM_CREATE) createAt = i;
        if (m.msg == WM_SIZE) sizeAt = i;
        if (m.msg == WM_PAINT) paintAt = i;
    }
    EXPECT_LT(createAt, sizeAt);
    EXPECT_LT(sizeAt, paintAt);
    EXPECT_EQ(TestHostTitle(f), "Vortane");
}

TEST_F(StdWindow, ClientFillsTheFrameBelowTheActionBar) {
    CreateFrame();
    RECTL fr, cr, mr;
    WinQueryWindowRect(frame, &fr);
    WinQueryWindowRect(client, &cr);
    WinQueryWindowRect(menu, &mr);
    EXPECT_EQ(cr.xRight, fr.xRight);
    EXPECT_EQ(mr.xRight, fr.xRight);
    EXPECT_GT(mr.yTop, 0);
    // Window rectangles start at (0, 0), so yTop is a height, and the two heights must add up to
    // the frame's with no gap or overlap.
    EXPECT_EQ(cr.yTop + mr.yTop, fr.yTop);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(menu, &swp));
    EXPECT_EQ(swp.y, cr.yTop);  // the bar sits on top of the client
    // The shell chose a place on the screen and a size that fits it.
    RECTL onScreen;
    ASSERT_TRUE(TestWindowScreenRect(frame, &onScreen));
    EXPECT_GE(onScreen.xLeft, 0);
    EXPECT_GE(onScreen.yBottom, 0);
    EXPECT_LE(onScreen.xRight, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_LE(onScreen.yTop, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    // The paint shows: the client area is red, the bar is not.
    LONG inside, outside;
    CountRed(&inside, &outside);
    // The client paints far beyond its own rectangle. A red count equal to width times height,
    // with none outside, shows that the fill was both complete and clipped.
    EXPECT_EQ(inside, cr.xRight * cr.yTop);
    EXPECT_EQ(outside, 0);
}

// The desktop may not size the frame below its action bar and one client
// row: the minimum it is given fits every bar item and one row.
TEST_F(StdWindow, TellsTheDesktopItsMinimumTrackingSize) {
    CreateFrame();
    LONG minCx = 0, minCy = 0;
    ASSERT_TRUE(TestHostMinimumSize(frame, &minCx, &minCy));
    RECTL mr;
    WinQueryWindowRect(menu, &mr);
    EXPECT_EQ(minCy, mr.yTop + 1) << "the action bar and one client row";
    RECTL types, run;
    ASSERT_TRUE(TestMenuItemScreenRect(TM_TYPES, &types));
    ASSERT_TRUE(TestMenuItemScreenRect(TM_RUN, &run));
    RECTL fr;
    ASSERT_TRUE(TestWindowScreenRect(frame, &fr));
    EXPECT_GE(minCx, run.xRight - fr.xLeft) << "the last bar item fits";
    // The slack allowed is less than one more TM_RUN. If that item spans 60 to 100 from the
    // frame's left edge, minCx may be 100 to 139.
    EXPECT_LT(minCx, run.xRight - fr.xLeft + (run.xRight - run.xLeft)) << "and not much more";
    // Once sized to it, the client has its row and the bar all its items.
    ASSERT_TRUE(TestResizeHost(frame, minCx, minCy));
    Drain();
    RECTL cr;
    WinQueryWindowRect(client, &cr);
    EXPECT_EQ(cr.yTop, 1);
    ASSERT_TRUE(TestMenuItemScreenRect(TM_RUN, &run));
    ASSERT_TRUE(TestWindowScreenRect(frame, &fr));
    EXPECT_LE(run.xRight, fr.xRight);
}

TEST_F(StdWindow, FullScreenValuesAreAMaximisedClient) {
    CreateFrame();
    RECTL mr;
    WinQueryWindowRect(menu, &mr);
    // The null display has no task bar and no decorations.
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), 1024);
    // The action bar comes off the height, as it would in a maximised frame: a bar of 20 pels
    // would leave 748.
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN), 768 - mr.yTop);
    // An index that is not known answers 0.
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 9999), 0);
}

struct ResizeCase {
    LONG cx, cy;
};
// GoogleTest finds this overload by the argument's type and uses it to show the case in its
// messages, such as 300x200, instead of raw bytes.
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.cx << "x" << c.cy; }

class StdWindowResize : public StdWindowTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(StdWindowResize, ResizeSendsSizeAndRepaintsOnlyInsideTheClient) {
    CreateFrame();
    ResizeCase c = GetParam();
    MessageLog().clear();
    ASSERT_TRUE(TestResizeHost(frame, c.cx, c.cy));
    Drain();
    RECTL fr, cr, mr;
    WinQueryWindowRect(frame, &fr);
    WinQueryWindowRect(client, &cr);
    WinQueryWindowRect(menu, &mr);
    EXPECT_EQ(fr.xRight, c.cx);
    EXPECT_EQ(fr.yTop, c.cy);
    EXPECT_EQ(cr.xRight, c.cx);
    // This holds even when the frame is lower than the bar normally is. At a height of 1 the bar
    // and the client share that single row, and neither may go negative.
    EXPECT_EQ(cr.yTop + mr.yTop, c.cy);
    EXPECT_GE(cr.yTop, 0);
    auto sizes = LoggedFor(client, WM_SIZE);
    // A client that ends up 0 by 0 may go without WM_SIZE. If one was sent all the same, it must
    // still carry the right size.
    if (cr.xRight != 0 || cr.yTop != 0 || !sizes.empty()) {
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.back().mp2, MPFROM2SHORT(cr.xRight, cr.yTop));
    }
    LONG inside, outside;
    CountRed(&inside, &outside);
    EXPECT_EQ(outside, 0);
    // With a width or height of 0 the product is 0, so nothing red may remain from the earlier,
    // larger layout.
    EXPECT_EQ(inside, cr.xRight * cr.yTop);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StdWindowResize,
                         ::testing::Values(ResizeCase{300, 200}, ResizeCase{800, 600}, ResizeCase{0, 0},
                                           ResizeCase{1, 1}, ResizeCase{0, 300}, ResizeCase{300, 0},
                                           ResizeCase{1, 300}, ResizeCase{300, 1}, ResizeCase{300, 5}),
                         [](const ::testing::TestParamInfo<ResizeCase>& size) {
                             // Test names may hold only letters, digits and underscores, so the
                             // size becomes a name like To300x200.
                             return "To" + std::to_string(size.param.cx) + "x" + std::to_string(size.param.cy);
                         });

TEST_F(StdWindow, SizeRedrawClassRepaintsTheWholeClientOnEveryResize) {
    CreateFrame(CS_SIZEREDRAW);
    MessageLog().clear();
    TestResizeHost(frame, 400, 300);
    Drain();
    // One resize must give one paint, however many parts of the window it made invalid.
    ASSERT_EQ(LoggedFor(client, WM_PAINT).size(), 1u);
    // Shrinking exposes nothing new, yet the class asks for a full repaint.
    MessageLog().clear();
    // The new colour tells a fresh paint from pels kept from before: if only the old picture were
    // moved or cut, the corners would still be red.
    paintColor = CLR_BLUE;
    TestResizeHost(frame, 200, 150);
    Drain();
    ASSERT_EQ(LoggedFor(client, WM_PAINT).size(), 1u);
    RECTL cr;
    WinQueryWindowRect(client, &cr);
    EXPECT_EQ(PelAt(client, 0, 0), 0x000000FFu);
    EXPECT_EQ(PelAt(client, cr.xRight - 1, cr.yTop - 1), 0x000000FFu);
}

TEST_F(StdWindow, HostCloseBecomesCloseToTheClientAndThenQuit) {
    CreateFrame();
    MessageLog().clear();
    ASSERT_TRUE(TestCloseHost(frame));
    Drain();
    EXPECT_EQ(LoggedFor(client, WM_CLOSE).size(), 1u);
    QMSG q;
    // WinGetMsg returns false only for WM_QUIT, so this shows that the default handling of
    // WM_CLOSE asked the loop to end.
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
}

TEST_F(StdWindow, AltF4ClosesTheFrame) {
    CreateFrame();
    MessageLog().clear();
    TestKey(VK_F4, KC_ALT);
    Drain();
    EXPECT_EQ(LoggedFor(client, WM_CLOSE).size(), 1u);
    // The key combination is used up as a command and must not also reach the client as a
    // keystroke.
    EXPECT_TRUE(LoggedFor(client, WM_CHAR).empty());
}

TEST_F(StdWindow, DestroyingTheFrameSendsDestroyToTheClientBeforeReturning) {
    CreateFrame();
    MessageLog().clear();
    ASSERT_TRUE(WinDestroyWindow(frame));
    // There is no Drain before this check, so the message must have been sent during the call and
    // not posted for later.
    EXPECT_EQ(LoggedFor(client, WM_DESTROY).size(), 1u);
    // Both handles are dead by now; queries on them must answer 0.
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT, FALSE), 0u);
    EXPECT_EQ(WinWindowFromID(frame, FID_MENU), 0u);
    EXPECT_EQ(TestTopLevelCount(), 0u);
}

TEST_F(StdWindow, MinimisedWindowPaintsAgainWhenRestored) {
    CreateFrame();
    ASSERT_TRUE(TestMinimizeHost(frame));
    Drain();
    EXPECT_FALSE(WinIsWindowVisible(client));
    MessageLog().clear();
    // The colour changes while the window is hidden, so green after the restore can come only from
    // a new paint, not from a saved picture.
    paintColor = CLR_GREEN;
    // Invalid while minimised: nothing is painted until it is back.
    WinInvalidateRect(client, nullptr, FALSE);
    Drain();
    EXPECT_TRUE(LoggedFor(client, WM_PAINT).empty());
    ASSERT_TRUE(TestRestoreHost(frame));
    Drain();
    EXPECT_TRUE(WinIsWindowVisible(client));
    EXPECT_EQ(LoggedFor(client, WM_PAINT).size(), 1u);
    EXPECT_EQ(PelAt(client, 2, 2), 0x0000FF00u);
}

TEST_F(StdWindow, PaintingValidatesAndAWindowIgnoringPaintIsNotAskedForever) {
    CreateFrame();
    HWND lazy = WinCreateWindow(client, kClass, "", WS_VISIBLE, 0, 0, 20, 20, NULLHANDLE, HWND_TOP, 77, nullptr,
                                nullptr);
    // RecordingProc hands WM_PAINT to WinDefWindowProc; with a hook that
    // swallows it the window never validates itself.
    SetMsgHook([&](HWND h, USHORT msg, MPARAM, MPARAM, MRESULT* r) {
        // Answering WM_PAINT without WinBeginPaint leaves the window's invalid area as it was.
        // Other windows and messages take the usual path.
        if (h != lazy || msg != WM_PAINT) return false;
        *r = 0;
        return true;
    });
    MessageLog().clear();
    // If the unanswered area kept producing WM_PAINT, the queue would never look empty and this
    // call would not return.
    Drain();
    EXPECT_EQ(LoggedFor(lazy, WM_PAINT).size(), 1u);
    QMSG q;
    // The filter lets only WM_PAINT through and the message is not removed, so this asks just
    // whether a paint is still due.
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(StdWindow, WinUpdateWindowPaintsAtOnce) {
    CreateFrame();
    MessageLog().clear();
    WinInvalidateRect(client, nullptr, FALSE);
    EXPECT_TRUE(WinUpdateWindow(client));
    // No Drain runs here: the paint must have been handled inside WinUpdateWindow.
    EXPECT_EQ(LoggedFor(client, WM_PAINT).size(), 1u);
    QMSG q;
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(StdWindow, BeginPaintReportsTheInvalidRectangle) {
    CreateFrame();
    // Values that no invalid rectangle here would have, so a WinBeginPaint that left the rectangle
    // unfilled would fail the checks.
    RECTL seen{-1, -1, -1, -1};
    SetMsgHook([&](HWND h, USHORT msg, MPARAM, MPARAM, MRESULT* r) {
        if (msg != WM_PAINT || h != client) return false;
        HPS hps = WinBeginPaint(h, NULLHANDLE, &seen);
        WinEndPaint(hps);
        *r = 0;
        return true;
    });
    // Four different numbers, so swapped edges or a flipped y axis show up. The result equals this
    // rectangle only if nothing else in the client is still invalid.
    RECTL part{10, 20, 30, 40};
    WinInvalidateRect(client, &part, FALSE);
    WinUpdateWindow(client);
    EXPECT_EQ(seen.xLeft, 10);
    EXPECT_EQ(seen.yBottom, 20);
    EXPECT_EQ(seen.xRight, 30);
    EXPECT_EQ(seen.yTop, 40);
}

TEST_F(StdWindow, WindowContextFollowsTheClientAndTakesDrawingFromAnotherThread) {
    CreateFrame();
    HDC hdc = WinOpenWindowDC(client);
    ASSERT_NE(hdc, 0u);
    EXPECT_EQ(WinOpenWindowDC(client), hdc);  // one per window
    // A size of 0 by 0 leaves the page size to the device; with PU_PELS one unit is one pel.
    SIZEL none{0, 0};
    HPS hps = GpiCreatePS(hab, hdc, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(hps, 0u);
    // The resize comes after the space was made, so the fill below is right only if the context
    // follows the client's new layout.
    TestResizeHost(frame, 320, 240);
    Drain();
    RECTL cr;
    WinQueryWindowRect(client, &cr);
    // A drawing thread fills the client through the window's context.
    std::thread drawer([&] {
        HAB own = WinInitialize(0);
        RECTL all{0, 0, cr.xRight, cr.yTop};
        WinFillRect(hps, &all, CLR_YELLOW);
        WinTerminate(own);
    });
    // The thread uses cr and hps by reference, so it must end before they are read again or
    // destroyed.
    drawer.join();
    Drain();
    EXPECT_EQ(PelAt(client, 0, 0), 0x00FFFF00u);
    EXPECT_EQ(PelAt(client, cr.xRight - 1, cr.yTop - 1), 0x00FFFF00u);
    // The bar was not touched.
    RECTL mr;
    WinQueryWindowRect(menu, &mr);
    EXPECT_NE(PelAt(menu, mr.xRight - 1, mr.yTop / 2), 0x00FFFF00u);
    GpiDestroyPS(hps);
}

TEST_F(StdWindow, ContextOfADestroyedWindowDrawsNowhere) {
    CreateFrame();
    HWND child = WinCreateWindow(client, kClass, "", WS_VISIBLE, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 5, nullptr,
                                 nullptr);
    HDC hdc = WinOpenWindowDC(child);
    SIZEL none{0, 0};
    // The space is made while the child still lives and is kept past its destruction, which is the
    // case under test.
    HPS hps = GpiCreatePS(hab, hdc, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    WinDestroyWindow(child);
    Drain();
    paintColor = CLR_RED;
    RECTL r{0, 0, 10, 10};
    WinFillRect(hps, &r, CLR_BLUE);  // must neither crash nor show
    Drain();
    // The child covered (0, 0) to (10, 10) of the client, so this point lay inside it. Red means
    // the client painted there again and the blue fill did not get through.
    EXPECT_EQ(PelAt(client, 1, 1), 0x00FF0000u);
    GpiDestroyPS(hps);
}

TEST_F(StdWindow, TemporaryPaintSpaceIsGoneAfterEndPaint) {
    CreateFrame();
    HPS got = 0;
    SetMsgHook([&](HWND h, USHORT msg, MPARAM, MPARAM, MRESULT* r) {
        if (msg != WM_PAINT || h != client) return false;
        // The handle is kept outside the hook so that it can be tried again after the paint has
        // ended.
        got = WinBeginPaint(h, NULLHANDLE, nullptr);
        WinEndPaint(got);
        *r = 0;
        return true;
    });
    WinInvalidateRect(client, nullptr, FALSE);
    WinUpdateWindow(client);
    ASSERT_NE(got, 0u);
    EXPECT_FALSE(GpiDestroyPS(got));  // already destroyed by WinEndPaint
}

TEST_F(StdWindow, DrawingThreadAndResizesRunTogether) {
    CreateFrame();
    HDC hdc = WinOpenWindowDC(client);
    SIZEL none{0, 0};
    HPS hps = GpiCreatePS(hab, hdc, &none, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    // Both are shared between the two threads: the test sets stop, the drawing thread counts its
    // fills.
    std::atomic<bool> stop{false};
    std::atomic<int> fills{0};
    std::thread drawer([&] {
        HAB own = WinInitialize(0);
        // Larger than every layout used below, so each fill depends on the clipping in force at
        // that moment.
        RECTL all{0, 0, 2000, 2000};
        while (!stop) {
            // The colours alternate, green for even counts and blue for odd ones.
            WinFillRect(hps, &all, fills % 2 ? CLR_BLUE : CLR_GREEN);
            fills++;
        }
        WinTerminate(own);
    });
    // The layout changes under the drawing thread's feet, down to nothing.
    const LONG sizes[][2] = {{400, 300}, {50, 40}, {0, 0}, {1, 1}, {700, 500}, {200, 600}, {640, 480}};
    for (int round = 0; round < 3; round++)
        for (const auto& sz : sizes) {
            // Resizes and paints stay on the test's thread, which owns the window, while the other
            // thread goes on filling through hps.
            TestResizeHost(frame, sz[0], sz[1]);
            Drain();
        }
    while (fills < 10) std::this_thread::yield();
    // By now at least ten fills are done, so the test can't pass with a drawing thread that never
    // got to run.
    stop = true;
    drawer.join();
    Drain();
    RECTL cr;
    WinQueryWindowRect(client, &cr);
    // The last entry of sizes is 640 by 480, so that layout must remain after the three rounds.
    EXPECT_EQ(cr.xRight, 640);
    ULONG pel = PelAt(client, cr.xRight / 2, cr.yTop / 2);
    // Red is allowed too: the client's own paint may land after the last fill, and which of them
    // comes last depends on timing. Any other colour would be a pel that nobody drew.
    EXPECT_TRUE(pel == 0x000000FFu || pel == 0x0000FF00u || pel == 0x00FF0000u) << std::hex << pel;
    // Destroyed only after the join, since the drawing thread uses the space until then.
    GpiDestroyPS(hps);
}

}  // namespace
