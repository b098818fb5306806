// What the three runs share: the view matrix of a world window and the
// stretching copy of the picture into the client window.
#pragma once

#include "platform/pm.h"

VOID SETVIEWMATRIX(PMATRIXLF pmatlf, double xMin, double yMin, double xMax, double yMax, SHORT xScale,
                   SHORT yScale, SHORT cx, SHORT cy);

VOID COPYPICTURE(HPS hpsTarget, HPS hpsSource, LONG cxTarget, LONG cyTarget, LONG cxSource, LONG cySource);
