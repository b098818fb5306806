#include "dialogs/paramdlg.h"

#include "app/mainwnd.h"
#include "dialogs/paramtext.h"
#include "draw/drawblock.h"
#include "res/vortane.h"

double dDuffingA = 1.0;
double dDuffingB = 0.3;
double dDuffingC = 0.0;
double dDuffingF = 10.0;
double dHenonA = 1.4;
double dHenonB = 0.3;
double dKamA = 1.3;

// A formatted value has up to 12 characters. The fields take only 9 typed
// ones, but a longer text set by the dialog ("1.125e+005") is read back
// whole, so OK on an unchanged dialog keeps the value it shows.
#define TEXTBUFFERSIZE 13
#define TEXTLIMIT 9
#define MAXFIELDS 4

static const CHAR szThreadFailed[] = "Cannot create second thread!";
static const CHAR szThreadCaption[] = "Thread2";

// One entry field: its id, the current value it shows and takes, and the
// drawing block slot the value goes to.
struct PARAMFIELD {
    USHORT idField;
    double* pdValue;
    SHORT iSlot;
};

struct PARAMDIALOG {
    const PARAMFIELD* aField;
    SHORT cField;
    PFNTHREAD pfnThread;
};

static const PARAMFIELD aDuffingFields[] = {
    {IDE_DUFFING_A, &dDuffingA, 0},
    {IDE_DUFFING_B, &dDuffingB, 1},
    {IDE_DUFFING_C, &dDuffingC, 2},
    {IDE_DUFFING_F, &dDuffingF, 3},
};
static const PARAMFIELD aHenonFields[] = {
    {IDE_HENON_A, &dHenonA, 0},
    {IDE_HENON_B, &dHenonB, 1},
};
static const PARAMFIELD aKamFields[] = {
    {IDE_KAM_A, &dKamA, 0},
};

static const PARAMDIALOG DuffingDialog = {aDuffingFields, 4, DUFFINGTHREAD};
static const PARAMDIALOG HenonDialog = {aHenonFields, 2, HENONTHREAD};
static const PARAMDIALOG KamDialog = {aKamFields, 1, KAMTHREAD};

static VOID FILLFIELDS(const PARAMDIALOG* pdlg, HWND hwndDlg) {
    CHAR aszText[MAXFIELDS][TEXTBUFFERSIZE];
    SHORT i;

    for (i = 0; i < pdlg->cField; i++) FORMATPARAM(*pdlg->aField[i].pdValue, aszText[i]);
    for (i = 0; i < pdlg->cField; i++) WinSetDlgItemText(hwndDlg, pdlg->aField[i].idField, aszText[i]);
    for (i = 0; i < pdlg->cField; i++)
        WinSendDlgItemMsg(hwndDlg, pdlg->aField[i].idField, EM_SETTEXTLIMIT, MPFROMSHORT(TEXTLIMIT), MPVOID);
}

// The dialog's texts read back: they become the current values and the
// run's parameters.
static VOID TAKEFIELDS(const PARAMDIALOG* pdlg, HWND hwndDlg) {
    CHAR aszText[MAXFIELDS][TEXTBUFFERSIZE];
    SHORT i;

    for (i = 0; i < pdlg->cField; i++)
        WinQueryDlgItemText(hwndDlg, pdlg->aField[i].idField, TEXTBUFFERSIZE, aszText[i]);
    for (i = 0; i < pdlg->cField; i++) {
        *pdlg->aField[i].pdValue = PARSEPARAM(aszText[i]);
        DrawBlock.aParam[pdlg->aField[i].iSlot] = *pdlg->aField[i].pdValue;
    }
}

BOOL STARTRUN(PFNTHREAD pfnThread, HWND hwndDlg) {
    QMSG qmsg;

    // After "Stop" the menu is idle before the stopped thread has ended;
    // it must be gone before the flag is lowered for the new one. Its
    // completion message is then already queued: left there, it would turn
    // the menu idle and stop the new run as soon as it arrived.
    WAITDRAWTHREAD();
    while (WinPeekMsg(hab, &qmsg, hwndClient, WM_RUNDONE, WM_RUNDONE, PM_REMOVE))
        ;

    DrawBlock.fStop = 0;
    DosSemSet(&DrawBlock.semGo);
    DosSemClear(&DrawBlock.semBusy);
    if (STARTDRAWTHREAD(pfnThread)) {
        WinMessageBox(HWND_DESKTOP, hwndDlg, szThreadFailed, szThreadCaption, 0, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (hwndDlg != NULLHANDLE) WinDismissDlg(hwndDlg, TRUE);
    SETRUNMENU();
    DosSemClear(&DrawBlock.semGo);
    return TRUE;
}

static MRESULT PARAMDLGPROC(const PARAMDIALOG* pdlg, HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        FILLFIELDS(pdlg, hwndDlg);
        return MRFROMSHORT(FALSE);

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            TAKEFIELDS(pdlg, hwndDlg);
            STARTRUN(pdlg->pfnThread, hwndDlg);
            return 0;
        case DID_CANCEL:
            WinDismissDlg(hwndDlg, TRUE);
            return 0;
        }
        break;
    }
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
}

MRESULT DUFFINGDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return PARAMDLGPROC(&DuffingDialog, hwndDlg, msg, mp1, mp2);
}

MRESULT HENONDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return PARAMDLGPROC(&HenonDialog, hwndDlg, msg, mp1, mp2);
}

MRESULT KAMDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return PARAMDLGPROC(&KamDialog, hwndDlg, msg, mp1, mp2);
}
