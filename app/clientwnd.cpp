#include "app/mainwnd.h"
#include "dialogs/paramdlg.h"
#include "draw/drawblock.h"
#include "res/vortane.h"

// Menu commands that open a parameter dialog, scanned in order up to the row
// whose command is -1. Every matching row opens its dialog.
struct COMMANDROW {
    SHORT sCommand;
    USHORT idDialog;
    PFNWP pfnDlgProc;
};

static const COMMANDROW aCommandTable[] = {
    {IDM_DUFFING, IDD_DUFFING, DUFFINGDLGPROC},
    {IDM_HENON, IDD_HENON, HENONDLGPROC},
    {IDM_KAM, IDD_KAM, KAMDLGPROC},
    {-1, 0, NULL},
};

static VOID RUNCOMMAND(HWND hwnd, SHORT sCommand) {
    for (const COMMANDROW* pRow = aCommandTable; pRow->sCommand != -1; pRow++) {
        if (pRow->sCommand == sCommand) WinDlgBox(HWND_DESKTOP, hwnd, pRow->pfnDlgProc, NULLHANDLE, pRow->idDialog, NULL);
    }
}

MRESULT CLIENTWNDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        CREATEPICTURE(hwnd);
        hwndMenu = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT, FALSE), FID_MENU);
        SETIDLEMENU();
        break;

    case WM_DESTROY:
        DrawBlock.fStop = 1;
        DosSemClear(&DrawBlock.semGo);
        DosSemWait(&DrawBlock.semBusy, SEM_INDEFINITE_WAIT);
        // A thread that was created but had not yet set semBusy, or one
        // still sounding its end beep, must be gone before the surfaces are.
        WAITDRAWTHREAD();
        RELEASEPICTURE();
        return 0;

    case WM_SIZE:
        SIZEPICTURE(mp2);
        return 0;

    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == IDM_STOP)
            SETIDLEMENU();
        else
            RUNCOMMAND(hwnd, (SHORT)SHORT1FROMMP(mp1));
        break;

    case WM_PAINT:
        PAINTPICTURE(hwnd);
        return 0;

    case WM_RUNDONE:
        SETIDLEMENU();
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
