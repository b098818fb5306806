/*
 * Runs the program on a screen of the given size until it is idle and copies its sizes out of
 * DrawBlock before stopping it.
 */
#include "bench/support/program_sizes.h"

#include "app/entry.h"
#include "draw/drawblock.h"
#include "platform/testapi.h"

ProgramSizes ProgramSizesOnScreen(LONG cxScreen, LONG cyScreen) {
    ProgramSizes sizes;
    TestSetScreenSize(cxScreen, cyScreen);
    if (TestStartProgram(VORTANEMAIN) && TestWaitIdle()) {
        sizes.cxPicture = DrawBlock.cxFull;
        sizes.cyPicture = DrawBlock.cyFull;
        sizes.cxClient = DrawBlock.cxClient;
        sizes.cyClient = DrawBlock.cyClient;
        sizes.found = sizes.cxPicture > 0 && sizes.cyPicture > 0 && sizes.cxClient > 0 && sizes.cyClient > 0;
    }
    // Reached after a failed start too; found is then still false.
    TestStopProgram();
    return sizes;
}
