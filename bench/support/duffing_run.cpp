/*
 * Stores the four Duffing parameters and starts the run within a single main-thread task.
 */
#include "bench/support/duffing_run.h"

#include "dialogs/paramdlg.h"
#include "draw/drawblock.h"
#include "platform/pm.h"
#include "platform/window/main_tasks.h"

bool StartDuffingRun() {
    bool started = false;
    const bool ran = vpm::RunOnMainThread([&] {
        DrawBlock.aParam[0] = dDuffingA;
        DrawBlock.aParam[1] = dDuffingB;
        DrawBlock.aParam[2] = dDuffingC;
        DrawBlock.aParam[3] = dDuffingF;
        started = STARTRUN(DUFFINGTHREAD, NULLHANDLE) == TRUE;
    });
    // started stays false if the task never ran, so both must hold.
    return ran && started;
}
