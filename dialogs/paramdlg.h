// The three parameter dialogs and the current parameter values they show.
#pragma once

#include "platform/pm.h"

MRESULT DUFFINGDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT HENONDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT KAMDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);

// Current values: built-in at start, replaced by a dialog's OK, never saved.
extern double dDuffingA;
extern double dDuffingB;
extern double dDuffingC;
extern double dDuffingF;
extern double dHenonA;
extern double dHenonB;
extern double dKamA;
