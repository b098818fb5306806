// The frame of a drawing run: everything but the run's own loop.
#include "draw/runframe.h"

#include "draw/extended.h"
#include "draw/frame.h"

VOID BEGINRUN(PRUNFRAME prun, PVOID pvDrawBlock, const RUNWINDOW* pwin) {
    PDRAWBLOCK pdb = (PDRAWBLOCK)pvDrawBlock;
    POINTL ptl;
    SHORT i;

    prun->pdb = pdb;
    prun->pwin = pwin;

    DosSemWait(&pdb->semGo, SEM_INDEFINITE_WAIT);
    DosSemSet(&pdb->semBusy);

    SETVIEWMATRIX(&prun->matlf, pwin->xMin, pwin->yMin, pwin->xMax, pwin->yMax, pwin->xScale, pwin->yScale,
                  pdb->cxFull, pdb->cyFull);

    // Later changes to the block's parameters do not reach this run.
    for (i = 0; i < 4; i++) prun->aParam[i] = pdb->aParam[i];

    prun->habThread = WinInitialize(0);

    GpiSetDefaultViewMatrix(pdb->hpsMemory, 9, &prun->matlf, TRANSFORM_REPLACE);
    GpiErase(pdb->hpsMemory);

    GpiSetColor(pdb->hpsMemory, CLR_RED);
    ptl.x = 0;
    ptl.y = pwin->yAxisLow;
    GpiMove(pdb->hpsMemory, &ptl);
    ptl.y = pwin->yAxisHigh;
    GpiLine(pdb->hpsMemory, &ptl);
    ptl.x = pwin->xAxisLow;
    ptl.y = 0;
    GpiMove(pdb->hpsMemory, &ptl);
    ptl.x = pwin->xAxisHigh;
    GpiLine(pdb->hpsMemory, &ptl);

    GpiSetColor(pdb->hpsMemory, CLR_DARKBLUE);
}

BOOL RUNSTOPPED(PRUNFRAME prun) { return prun->pdb->fStop != 0; }

BOOL PLOTPOINT(PRUNFRAME prun, double x, double y) {
    POINTL ptl;

    // The products keep their 64-bit significand: rounding them to double
    // first would move some points by one.
    if (!TRUNCLOW32((EXTENDED)x * prun->pwin->xScale, &ptl.x)) return FALSE;
    if (!TRUNCLOW32((EXTENDED)y * prun->pwin->yScale, &ptl.y)) return FALSE;
    GpiSetPel(prun->pdb->hpsMemory, &ptl);
    return TRUE;
}

VOID COPYTOWINDOW(PRUNFRAME prun) {
    PDRAWBLOCK pdb = prun->pdb;

    // The client size is read now: the window may have been resized since
    // the last copy.
    COPYPICTURE(pdb->hpsWindow, pdb->hpsMemory, pdb->cxClient, pdb->cyClient, pdb->cxFull, pdb->cyFull);
}

VOID ENDRUN(PRUNFRAME prun) {
    PDRAWBLOCK pdb = prun->pdb;

    DosSemSet(&pdb->semGo);
    DosSemClear(&pdb->semBusy);
    DosBeep(440, 200);
    WinPostMsg(hwndClient, WM_RUNDONE, MPVOID, MPVOID);
    WinTerminate(prun->habThread);
}
