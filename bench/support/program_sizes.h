// The sizes the program itself chooses on a screen: its picture (a
// maximised client area) and the client area of its main window at the
// size the shell first gives it. Found by starting the real program on the
// null display, so a bench copies what the program copies.
#pragma once

#include "platform/pm.h"

struct ProgramSizes {
    bool found = false;
    LONG cxPicture = 0, cyPicture = 0;
    LONG cxClient = 0, cyClient = 0;  // the default window's client area
};

// Starts the program, reads its sizes and stops it again; call it before
// the bench makes its own windows.
ProgramSizes ProgramSizesOnScreen(LONG cxScreen, LONG cyScreen);

// The windows the copy benches copy the picture into: the program's default
// window (a compress), a maximised one (1:1) and a 2560 x 1440 one (a
// stretch).
enum class BenchWindow { Default, Maximised, Stretched };

inline SIZEL WindowSize(const ProgramSizes& sizes, BenchWindow window) {
    switch (window) {
    case BenchWindow::Maximised: return SIZEL{sizes.cxPicture, sizes.cyPicture};
    case BenchWindow::Stretched: return SIZEL{2560, 1440};
    case BenchWindow::Default: break;
    }
    return SIZEL{sizes.cxClient, sizes.cyClient};
}
