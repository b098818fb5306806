// The three parameter dialogs and the current parameter values they show.
#pragma once

#include "platform/pm.h"

MRESULT DUFFINGDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT HENONDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT KAMDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);

// Starts a run of pfnThread with the parameters in DrawBlock.aParam, as a
// dialog's OK does once it has read its fields: waits for the thread of an
// earlier run and drops its completion message, lowers the stop flag, arms
// the two semaphores and creates the thread; then closes the dialog
// hwndDlg (NULLHANDLE: none), switches the menu to running and releases
// the thread. A thread that cannot be created is reported in a message box
// owned by the dialog, which stays open; FALSE then.
BOOL STARTRUN(PFNTHREAD pfnThread, HWND hwndDlg);

// Current values: built-in at start, replaced by a dialog's OK, never saved.
extern double dDuffingA;
extern double dDuffingB;
extern double dDuffingC;
extern double dDuffingF;
extern double dHenonA;
extern double dHenonB;
extern double dKamA;
