// Kernel services: RAM semaphores, threads and the beep.
#pragma once

#include "platform/types.h"

// A RAM semaphore is a 32-bit word in the caller's memory: 0 is clear
// (waiters pass), anything else is set (waiters block). It is an atomic so
// that two threads may use it without a lock.
typedef std::atomic<ULONG> RAMSEM;
typedef RAMSEM* HSEM;
static_assert(sizeof(RAMSEM) == 4, "a RAM semaphore is one 32-bit word");

#define SEM_INDEFINITE_WAIT (-1L)
#define SEM_IMMEDIATE_RETURN 0L

#define NO_ERROR 0
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_SEM_TIMEOUT 121
#define ERROR_NO_THREAD 164
#define ERROR_THREAD_NOT_TERMINATED 294
#define ERROR_INVALID_THREADID 309

USHORT DosSemSet(HSEM hsem);
USHORT DosSemClear(HSEM hsem);
// Blocks until the semaphore is clear. A waiter sleeps in the kernel and is
// woken by the clear; lTimeout is SEM_INDEFINITE_WAIT or a time in ms.
USHORT DosSemWait(HSEM hsem, LONG lTimeout);

// Sounds a tone of usFrequency Hz for usDuration ms and returns after that
// time, also when no audio device is there.
USHORT DosBeep(USHORT usFrequency, USHORT usDuration);

typedef VOID (*PFNTHREAD)(PVOID);

// Starts pfnEntry on a new thread. pbStackEnd is the end of the caller's
// stack area; the thread's argument is the pointer the caller stored in the
// pointer-sized slot that ends there, as if pushed onto the new stack.
// The host runs the thread on a stack of its own, but the caller's area
// stays claimed by the thread until it has ended: a new thread started on
// the same area waits for the previous one to end first. Returns NO_ERROR
// or an error code (nonzero).
USHORT DosCreateThread(PFNTHREAD pfnEntry, PTID ptid, PBYTE pbStackEnd);

#define DCWW_WAIT 0
#define DCWW_NOWAIT 1
// Waits until the thread *ptid (started by DosCreateThread) has ended.
// Returns at once for a thread that has already ended (NO_ERROR) or never
// existed (ERROR_INVALID_THREADID). With DCWW_NOWAIT a thread still running
// gives ERROR_THREAD_NOT_TERMINATED. A thread cannot wait for itself.
USHORT DosWaitThread(PTID ptid, USHORT usOption);
