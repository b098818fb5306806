// The record the main thread and the drawing thread share, the program's
// other long-lived globals, and the three drawing runs.
#pragma once

#include "platform/pm.h"

// Posted by a run to the client window when it has ended, both parameters 0.
#define WM_RUNDONE (WM_USER + 1)

#define THREADSTACKSIZE 8192

// Shared by the two threads without a lock: fStop and the client size are
// written by the main thread while a run reads them, so they (and the two
// semaphores) are atomics of their stated width. The other fields change
// only while no run is active.
struct DRAWBLOCK {
    HPS hpsWindow;               // presentation space of the client window
    HPS hpsMemory;               // presentation space holding the picture bitmap
    std::atomic<SHORT> fStop;    // nonzero (always 1): the run must end
    SHORT cxFull;                // picture size: a maximised client area
    SHORT cyFull;
    std::atomic<SHORT> cxClient; // current client size
    std::atomic<SHORT> cyClient;
    RAMSEM semGo;                // a new thread waits here until released
    RAMSEM semBusy;              // set while a drawing thread runs
    double aParam[4];            // the run's parameters
};
typedef DRAWBLOCK* PDRAWBLOCK;

extern DRAWBLOCK DrawBlock;

extern HAB hab;
extern HWND hwndClient;
extern HWND hwndFrame;
extern HWND hwndMenu;
extern HBITMAP hbmPicture;
extern BYTE abThreadStack[THREADSTACKSIZE];

// Thread procedures; each takes the address of DrawBlock.
VOID HENONTHREAD(PVOID pvDrawBlock);
VOID DUFFINGTHREAD(PVOID pvDrawBlock);
VOID KAMTHREAD(PVOID pvDrawBlock);

// Creates a drawing thread running pfnThread on abThreadStack with the
// address of DrawBlock as its argument; returns 0 or the creation's error.
USHORT STARTDRAWTHREAD(PFNTHREAD pfnThread);

// Waits until the last drawing thread started has ended (returns at once
// when there is none). A stopped run may still be drawing its current point
// or sounding its end beep when the menu is idle again; a new run and the
// release of the picture wait for it here.
VOID WAITDRAWTHREAD(VOID);
