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
