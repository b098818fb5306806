// The frame every drawing run shares. A run supplies its constants in a
// RUNWINDOW and its own loop; the frame does the rest:
//
//   BEGINRUN      wait for the release, view matrix, parameter copy, anchor
//                 block, erase, red axes, dark-blue points from here on
//   RUNSTOPPED    the stop test
//   PLOTPOINT     one point, scaled and truncated
//   COPYTOWINDOW  the picture into the client window at its current size
//   ENDRUN        semaphores, beep, completion message, anchor block
#pragma once

#include "draw/drawblock.h"

// What makes one run's picture: its world window (mathematical
// coordinates), the integer scales to world coordinates, and the ends of
// its two axes in world coordinates.
struct RUNWINDOW {
    double xMin;
    double yMin;
    double xMax;
    double yMax;
    SHORT xScale;
    SHORT yScale;
    LONG yAxisLow;   // vertical axis from (0, yAxisLow) to (0, yAxisHigh)
    LONG yAxisHigh;
    LONG xAxisLow;   // horizontal axis from (xAxisLow, 0) to (xAxisHigh, 0)
    LONG xAxisHigh;
};

// One run's frame, on the drawing thread's stack.
struct RUNFRAME {
    PDRAWBLOCK pdb;
    const RUNWINDOW* pwin;
    MATRIXLF matlf;
    HAB habThread;
    double aParam[4];  // the parameters as they were when the run began
};
typedef RUNFRAME* PRUNFRAME;

VOID BEGINRUN(PRUNFRAME prun, PVOID pvDrawBlock, const RUNWINDOW* pwin);
BOOL RUNSTOPPED(PRUNFRAME prun);
// Plots (x * xScale, y * yScale). FALSE, plotting nothing, when a scaled
// coordinate is no 64-bit integer (the orbit has left every range): the run
// then ends there.
BOOL PLOTPOINT(PRUNFRAME prun, double x, double y);
VOID COPYTOWINDOW(PRUNFRAME prun);
VOID ENDRUN(PRUNFRAME prun);
