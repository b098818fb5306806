// Starting a drawing thread on the shared stack, and waiting for it.
#include <cstring>

#include "draw/drawblock.h"

// The last drawing thread created; 0 before the first.
static TID tidDraw;

USHORT STARTDRAWTHREAD(PFNTHREAD pfnThread) {
    PDRAWBLOCK pdb = &DrawBlock;
    TID tid = 0;
    USHORT usError;

    // The argument goes into the pointer-sized slot at the end of the stack,
    // where the new thread finds it as if it had been pushed. The stack
    // stays claimed by the previous thread until it has ended; creation on
    // it waits for that.
    std::memcpy(abThreadStack + THREADSTACKSIZE - sizeof pdb, &pdb, sizeof pdb);
    usError = DosCreateThread(pfnThread, &tid, abThreadStack + THREADSTACKSIZE);
    if (usError == NO_ERROR) tidDraw = tid;
    return usError;
}

VOID WAITDRAWTHREAD(VOID) {
    TID tid = tidDraw;

    DosWaitThread(&tid, DCWW_WAIT);
}
