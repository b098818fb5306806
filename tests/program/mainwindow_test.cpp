// The main window: menu states, painting from the picture, resizing and
// minimising while runs draw.
#include <cstdlib>

#include "app/entry.h"
#include "draw/drawblock.h"
#include "program_fixture.h"
#include "res/vortane.h"

TEST_F(ProgramTest, StartsIdleWithAnErasedPicture) {
    EXPECT_TRUE(TypesMenuEnabled());
    EXPECT_FALSE(RunMenuEnabled());
    EXPECT_EQ(DrawBlock.fStop, 1);
    EXPECT_EQ(TestHostTitle(TestFrameWindow()), "Vortane");

    TESTPELS client = ClientPels();
    ASSERT_GT(client.cx, 0);
    ASSERT_GT(client.cy, 0);
    EXPECT_EQ(CountPels(client, kWhite), static_cast<size_t>(client.cx * client.cy));

    // The picture is the size of a maximised client area, not of the window.
    EXPECT_EQ(DrawBlock.cxFull, WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN));
    EXPECT_EQ(DrawBlock.cyFull, WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN));
    TESTPELS picture = Picture();
    EXPECT_EQ(picture.cx, DrawBlock.cxFull);
    EXPECT_EQ(picture.cy, DrawBlock.cyFull);
    EXPECT_EQ(DrawBlock.cxClient, client.cx);
    EXPECT_EQ(DrawBlock.cyClient, client.cy);
}

TEST_F(ProgramTest, FinishedRunTurnsTheMenuIdleAndStaysPainted) {
    StartRunDirectly(HENONTHREAD, {1.4, 0.3});
    ASSERT_TRUE(TestWaitIdle(TRUE));
    EXPECT_TRUE(TypesMenuEnabled());
    EXPECT_FALSE(RunMenuEnabled());
    EXPECT_EQ(TestBeepCount(), 1u);
    EXPECT_EQ(TestSetPelCount(DrawBlock.hpsMemory), 1000u);

    // Points after the last periodic copy reach the window with the next
    // paint; a repaint shows the whole picture stretched to the client.
    OnMainThread([] { WinInvalidateRect(hwndClient, NULL, FALSE); });
    ASSERT_TRUE(TestWaitIdle());
    TESTPELS client = ClientPels();
    TESTPELS expected = StretchedPicture(client.cx, client.cy);
    EXPECT_EQ(client.pels, expected.pels);
    EXPECT_GT(CountPels(client, kRed), 0u);
    EXPECT_GT(CountPels(client, kDarkBlue), 0u);
}

TEST_F(ProgramTest, StopTurnsTheMenuIdleBeforeTheThreadEnds) {
    // All three start at values the checks below reject, so a hook that never ran cannot pass.
    bool typesEnabledAtStop = false, runEnabledAtStop = true;
    ULONG beepsAtStop = 99;
    AtPoint(300, [&] {
        // The run is held here, on its own thread, while the main thread
        // handles "Stop".
        WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_STOP), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        // Waiting here works only because the main thread handles Stop without waiting for the
        // drawing thread, which is held in this hook.
        ASSERT_TRUE(WaitUntil([] { return DrawBlock.fStop == 1; }));
        typesEnabledAtStop = TypesMenuEnabled();
        runEnabledAtStop = RunMenuEnabled();
        beepsAtStop = TestBeepCount();
    });
    StartRunDirectly(DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0});
    ASSERT_TRUE(TestWaitIdle(TRUE));

    EXPECT_TRUE(typesEnabledAtStop);
    EXPECT_FALSE(runEnabledAtStop);
    EXPECT_EQ(beepsAtStop, 0u) << "the menu turned idle only after the run had ended";
    // The run ended at its next test; its completion message changed nothing.
    EXPECT_EQ(TestSetPelCount(DrawBlock.hpsMemory), 300u);
    // A stopped run beeps once at its end, just as a finished one does.
    EXPECT_EQ(TestBeepCount(), 1u);
    EXPECT_TRUE(TypesMenuEnabled());
    EXPECT_FALSE(RunMenuEnabled());
}

// A run started while a stopped one is still ending (its end beep takes
// its real time here) is started as the dialog starts it: the stopped
// run's completion message, queued meanwhile, must not stop the new one.
TEST_F(ProgramTest, ARunStartedRightAfterStopRunsToItsEnd) {
    TestSetBeepWait(TRUE);
    AtPoint(50, [] {
        WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(IDM_STOP), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        ASSERT_TRUE(WaitUntil([] { return DrawBlock.fStop == 1; }));
    });
    StartRunDirectly(DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0});
    ASSERT_TRUE(WaitUntil([] { return DrawBlock.fStop == 1; }));
    StartRunDirectly(HENONTHREAD, {1.4, 0.3});
    ASSERT_TRUE(TestWaitIdle(TRUE));

    EXPECT_EQ(TestSetPelCount(DrawBlock.hpsMemory), 50u + 1000u);
    EXPECT_EQ(TestBeepCount(), 2u);
}

TEST_F(ProgramTest, RunningMenuDisablesTypesAndEnablesStop) {
    // Again the opposite of what is expected, to catch a hook that is not called.
    bool typesEnabled = true, runEnabled = false;
    AtPoint(1, [&] {
        typesEnabled = TypesMenuEnabled();
        runEnabled = RunMenuEnabled();
    });
    StartRunDirectly(KAMTHREAD, {1.3});
    ASSERT_TRUE(TestWaitIdle(TRUE));
    EXPECT_FALSE(typesEnabled);
    EXPECT_TRUE(runEnabled);
}

TEST_F(ProgramTest, ResizeDuringARunUsesTheNewSizeForCopyAndPaint) {
    const LONG cxNew = 333, cyNew = 211;
    RECTL before;
    ASSERT_TRUE(TestWindowScreenRect(TestClientWindow(), &before));
    LONG menuHeight = 0;
    {
        RECTL frame;
        ASSERT_TRUE(TestWindowScreenRect(TestFrameWindow(), &frame));
        // TestResizeHost takes the frame's size. Adding this difference to the height gives a
        // client of exactly cyNew; the width needs no such addition.
        menuHeight = (frame.yTop - frame.yBottom) - (before.yTop - before.yBottom);
    }
    AtPoint(10, [&] {
        ASSERT_TRUE(TestResizeHost(TestFrameWindow(), cxNew, cyNew + menuHeight));
        // The main thread stores the new size while the drawing thread is held here, so both
        // values must have arrived before the run goes on.
        ASSERT_TRUE(WaitUntil([&] { return DrawBlock.cxClient == cxNew && DrawBlock.cyClient == cyNew; }));
        // Drops the copies made at the old size, leaving the later count to cover only those made
        // after point 10.
        TestResetBlitCount(DrawBlock.hpsWindow);
    });
    StartRunDirectly(DUFFINGTHREAD, {1.0, 0.3, 0.0, 10.0});
    ASSERT_TRUE(TestWaitIdle(TRUE));

    // Copies after the resize went to the new size; the picture kept its size.
    EXPECT_GT(TestBlitCount(DrawBlock.hpsWindow), 90u);
    TESTPELS picture = Picture();
    EXPECT_EQ(picture.cx, DrawBlock.cxFull);
    EXPECT_EQ(picture.cy, DrawBlock.cyFull);

    OnMainThread([] { WinInvalidateRect(hwndClient, NULL, FALSE); });
    ASSERT_TRUE(TestWaitIdle());
    TESTPELS client = ClientPels();
    // The sizes are compared first, since equal pel counts alone would not prove equal shapes.
    ASSERT_EQ(client.cx, cxNew);
    ASSERT_EQ(client.cy, cyNew);
    EXPECT_EQ(client.pels, StretchedPicture(cxNew, cyNew).pels);
}

TEST_F(ProgramTest, MinimiseAndRestoreRepaintFromThePicture) {
    StartRunDirectly(KAMTHREAD, {1.3});
    ASSERT_TRUE(TestWaitIdle(TRUE));
    HWND frame = TestFrameWindow();
    ASSERT_TRUE(TestMinimizeHost(frame));
    ASSERT_TRUE(TestWaitIdle());
    EXPECT_TRUE(TestHostMinimized(frame));
    ASSERT_TRUE(TestRestoreHost(frame));
    ASSERT_TRUE(TestWaitIdle());
    TESTPELS client = ClientPels();
    EXPECT_EQ(client.pels, StretchedPicture(client.cx, client.cy).pels);
    EXPECT_GT(CountPels(client, kDarkBlue), 0u);
}

TEST_F(ProgramTest, TinyClientAreasDrawNothingOutsideTheWindow) {
    HWND frame = TestFrameWindow();
    RECTL frameRect, clientRect;
    ASSERT_TRUE(TestWindowScreenRect(frame, &frameRect));
    ASSERT_TRUE(TestWindowScreenRect(TestClientWindow(), &clientRect));
    // Measured once at the normal size and then used for all the sizes below.
    LONG menuHeight = (frameRect.yTop - frameRect.yBottom) - (clientRect.yTop - clientRect.yBottom);

    struct Size {
        LONG cx, cy;
    };
    // Sizes of 0 and 1 are the edges for stretching: a 0 leaves nothing to copy to, and a 1
    // squeezes the whole picture into one row or column.
    for (Size s : {Size{0, 0}, Size{1, 1}, Size{0, 50}, Size{50, 0}, Size{1, 300}, Size{300, 1}}) {
        SCOPED_TRACE(testing::Message() << s.cx << " x " << s.cy);
        ASSERT_TRUE(TestResizeHost(frame, s.cx, s.cy + menuHeight));
        ASSERT_TRUE(TestWaitIdle());
        StartRunDirectly(HENONTHREAD, {1.4, 0.3});
        ASSERT_TRUE(TestWaitIdle(TRUE));
        // The stored size must follow even down to 0, with no minimum applied.
        EXPECT_EQ(DrawBlock.cxClient, s.cx);
        EXPECT_EQ(DrawBlock.cyClient, s.cy);

        // Nothing red or dark blue anywhere on the screen outside the client.
        TESTPELS screen;
        ASSERT_TRUE(TestReadScreenPels(&screen));
        RECTL client;
        ASSERT_TRUE(TestWindowScreenRect(TestClientWindow(), &client));
        LONG outside = 0;
        for (LONG y = 0; y < screen.cy; y++)
            for (LONG x = 0; x < screen.cx; x++) {
                // The right and top edges are exclusive. A client of width 1 starting at x = 10
                // covers only x = 10, and an empty client covers nothing, so the whole screen is
                // then checked.
                bool inClient = x >= client.xLeft && x < client.xRight && y >= client.yBottom && y < client.yTop;
                ULONG p = screen.at(x, y);
                // Only the two colours a run draws count as stray pels; white also belongs to
                // other parts of the screen.
                if (!inClient && (p == kRed || p == kDarkBlue)) outside++;
            }
        EXPECT_EQ(outside, 0);
    }
}

// Where pels cannot be had, the program says in one line what it could
// not make and ends: a window without them would show what the screen
// showed before it, a picture without them nothing at all.
TEST(ProgramStart, WithoutMemoryForThePictureItSaysSoInOneLineAndEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestSetScreenSize(800, 600);
            TestSetBeepWait(FALSE);
            TestFailPelAllocation(1);  // the frame's surface comes first
            TestStartProgram(VORTANEMAIN);
            TestWaitIdle();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^vortane: cannot make a bitmap of 800 x [0-9]+ pels: out of memory\n$");
}

TEST_F(ProgramTest, APulldownOrADialogWithoutMemoryEndsTheProgramWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestFailPelAllocation(0);
            TestKeyChar('t', KC_ALT);
            TestWaitIdle();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^vortane: cannot make a pulldown surface of [0-9]+ x [0-9]+ pels: out of memory\n$");
    EXPECT_EXIT(
        {
            TestKeyChar('t', KC_ALT);
            TestWaitIdle();
            TestFailPelAllocation(0);
            TestKey(VK_NEWLINE);
            TestWaitIdle();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^vortane: cannot make a window surface of [0-9]+ x [0-9]+ pels: out of memory\n$");
}
