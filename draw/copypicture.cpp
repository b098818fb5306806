// The copy of the whole picture into the whole client area, stretched or
// compressed; used by the runs and by painting.
#include "draw/frame.h"

VOID COPYPICTURE(HPS hpsTarget, HPS hpsSource, LONG cxTarget, LONG cyTarget, LONG cxSource, LONG cySource) {
    POINTL aptl[4];

    aptl[0].x = 0;  // target, lower left and upper right
    aptl[0].y = 0;
    aptl[1].x = cxTarget;
    aptl[1].y = cyTarget;
    aptl[2].x = 0;  // source, lower left and upper right
    aptl[2].y = 0;
    aptl[3].x = cxSource;
    aptl[3].y = cySource;
    GpiBitBlt(hpsTarget, hpsSource, 4, aptl, ROP_SRCCOPY, BBO_IGNORE);
}
