// The program's long-lived globals: the one drawing block and the handles
// the main thread owns. All static storage, zero at process start.
#include "draw/drawblock.h"

DRAWBLOCK DrawBlock;

HAB hab;
HWND hwndClient;
HWND hwndFrame;
HWND hwndMenu;
HBITMAP hbmPicture;
BYTE abThreadStack[THREADSTACKSIZE];
