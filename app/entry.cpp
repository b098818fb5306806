#include "app/entry.h"

#include "app/mainwnd.h"
#include "draw/drawblock.h"

// The creation call takes the address of the flags, so they live in static
// storage: no icon, no accelerator table.
static ULONG flFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                            FCF_MAXBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST;

static const CHAR szClientClass[] = "Vortane";
static const CHAR szTitle[] = "Vortane";

int VORTANEMAIN(void) {
    HMQ hmq;
    QMSG qmsg;

    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);

    WinRegisterClass(hab, szClientClass, CLIENTWNDPROC, CS_SIZEREDRAW, 0);

    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flFrameFlags, szClientClass, szTitle, 0,
                                   NULLHANDLE, 1, &hwndClient);

    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

    WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
