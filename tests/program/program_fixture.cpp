/*
 * Starts the program on an 800 x 600 screen before each test, waits until it is idle, and stops it
 * afterwards unless the test already ended it. Runs are started on the main thread, while point
 * callbacks run on the drawing thread, so a callback has to be registered before its run starts.
 */
#include "program_fixture.h"

#include "app/entry.h"
#include "app/mainwnd.h"
#include "dialogs/paramdlg.h"
#include "draw/drawblock.h"
#include "platform/window/main_tasks.h"
#include "res/vortane.h"
#include "tests/support/wait_for.h"

void ProgramTest::SetUp() {
    TestSetScreenSize(800, 600);
    TestSetBeepWait(FALSE);
    ASSERT_TRUE(TestStartProgram(VORTANEMAIN));
    ASSERT_TRUE(TestWaitIdle());
}

void ProgramTest::TearDown() {
    if (TestProgramRunning()) TestStopProgram();
}

void ProgramTest::OnMainThread(const std::function<void()>& fn) { ASSERT_TRUE(vpm::RunOnMainThread(fn)); }

void ProgramTest::StartRunDirectly(PFNTHREAD pfnThread, std::initializer_list<double> params) {
    OnMainThread([&] {
        int i = 0;
        // Slots beyond the given values keep their contents: {1.4, 0.3} sets only slots 0 and 1.
        for (double d : params) DrawBlock.aParam[i++] = d;
        ASSERT_TRUE(STARTRUN(pfnThread, NULLHANDLE));
    });
}

void ProgramTest::AtPoint(ULONG n, std::function<void()> fn) {
    ASSERT_TRUE(TestOnSetPel(DrawBlock.hpsMemory, n, std::move(fn)));
}

bool ProgramTest::WaitUntil(const std::function<bool()>& pred, int timeoutMs) { return WaitFor(pred, timeoutMs, 1); }

bool ProgramTest::RunMenuEnabled() { return TestMenuItemAttr(IDM_RUN, MIA_DISABLED) == 0; }
bool ProgramTest::TypesMenuEnabled() { return TestMenuItemAttr(IDM_TYPES, MIA_DISABLED) == 0; }

TESTPELS ProgramTest::Picture() {
    TESTPELS p;
    EXPECT_TRUE(TestReadBitmapPels(hbmPicture, &p));
    return p;
}

TESTPELS ProgramTest::ClientPels() {
    TESTPELS p;
    EXPECT_TRUE(TestReadWindowPels(TestClientWindow(), &p));
    return p;
}

TESTPELS ProgramTest::StretchedPicture(LONG cx, LONG cy) {
    TESTPELS src = Picture(), out;
    out.cx = cx;
    out.cy = cy;
    out.pels.resize(static_cast<size_t>(cx) * static_cast<size_t>(cy));
    // Integer division picks the source pel: from 800 columns to 400, column 3 reads column 6. A
    // zero size skips the loops, so nothing divides by zero.
    for (LONG y = 0; y < cy; y++)
        for (LONG x = 0; x < cx; x++)
            out.pels[static_cast<size_t>(y) * cx + x] = src.at(x * src.cx / cx, y * src.cy / cy);
    return out;
}
