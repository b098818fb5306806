#include "app/mainwnd.h"
#include "draw/drawblock.h"
#include "draw/frame.h"

VOID CREATEPICTURE(HWND hwnd) {
    HDC hdcWindow;
    HDC hdcMemory;
    SIZEL sizl;
    RECTL rcl;
    LONG alFormats[2] = {0, 0};
    BITMAPINFOHEADER bmp;

    hdcWindow = WinOpenWindowDC(hwnd);
    sizl.cx = 0;
    sizl.cy = 0;
    DrawBlock.hpsWindow = GpiCreatePS(hab, hdcWindow, &sizl, PU_PELS | GPIT_MICRO | GPIA_ASSOC);

    hdcMemory = DevOpenDC(hab, OD_MEMORY, "*", 0, NULL, NULLHANDLE);
    DrawBlock.cxFull = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN);
    DrawBlock.cyFull = (SHORT)WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN);

    sizl.cx = DrawBlock.cxFull;
    sizl.cy = DrawBlock.cyFull;
    DrawBlock.hpsMemory = GpiCreatePS(hab, hdcMemory, &sizl, PU_ARBITRARY | GPIA_ASSOC);
    rcl.xLeft = 0;
    rcl.yBottom = 0;
    rcl.xRight = DrawBlock.cxFull;
    rcl.yTop = DrawBlock.cyFull;
    GpiSetPageViewport(DrawBlock.hpsMemory, &rcl);

    GpiQueryDeviceBitmapFormats(DrawBlock.hpsWindow, 2, alFormats);
    bmp.cbFix = sizeof bmp;
    bmp.cx = (USHORT)DrawBlock.cxFull;
    bmp.cy = (USHORT)DrawBlock.cyFull;
    bmp.cPlanes = (USHORT)alFormats[0];
    bmp.cBitCount = (USHORT)alFormats[1];
    hbmPicture = GpiCreateBitmap(DrawBlock.hpsMemory, &bmp, 0, NULL, NULL);
    GpiSetBitmap(DrawBlock.hpsMemory, hbmPicture);

    GpiErase(DrawBlock.hpsMemory);
    GpiErase(DrawBlock.hpsWindow);
}

// The whole client area is redrawn whatever part was invalid: the picture
// stretched to the current client size.
VOID PAINTPICTURE(HWND hwnd) {
    WinBeginPaint(hwnd, DrawBlock.hpsWindow, NULL);
    GpiErase(DrawBlock.hpsWindow);
    COPYPICTURE(DrawBlock.hpsWindow, DrawBlock.hpsMemory, DrawBlock.cxClient, DrawBlock.cyClient,
                DrawBlock.cxFull, DrawBlock.cyFull);
    WinEndPaint(DrawBlock.hpsWindow);
}

// Nothing is drawn here: the class redraws the whole window on a size
// change, and the paint that follows uses the new size.
VOID SIZEPICTURE(MPARAM mp2) {
    DrawBlock.cxClient = (SHORT)SHORT1FROMMP(mp2);
    DrawBlock.cyClient = (SHORT)SHORT2FROMMP(mp2);
}

VOID RELEASEPICTURE(VOID) {
    GpiSetBitmap(DrawBlock.hpsMemory, NULLHANDLE);
    GpiDestroyPS(DrawBlock.hpsWindow);
    GpiDestroyPS(DrawBlock.hpsMemory);
    GpiDeleteBitmap(hbmPicture);
}
