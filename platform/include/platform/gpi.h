// Graphics services: device contexts, presentation spaces, bitmaps, the
// default view matrix, colours, lines, pels and bit-block transfers.
#pragma once

#include "platform/types.h"

typedef PVOID PDEVOPENDATA;

#define OD_QUEUED 2
#define OD_DIRECT 5
#define OD_INFO 6
#define OD_METAFILE 7
#define OD_MEMORY 8

// GpiCreatePS options.
#define PU_ARBITRARY 0x0004L
#define PU_PELS 0x0008L
#define GPIT_NORMAL 0x0000L
#define GPIT_MICRO 0x1000L
#define GPIA_NOASSOC 0x0000L
#define GPIA_ASSOC 0x4000L

#define TRANSFORM_REPLACE 0L
#define TRANSFORM_ADD 1L
#define TRANSFORM_PREEMPT 2L

// Default colour table indexes.
#define CLR_FALSE (-5L)
#define CLR_TRUE (-4L)
#define CLR_DEFAULT (-3L)
#define CLR_WHITE (-2L)
#define CLR_BLACK (-1L)
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_DARKBLUE 9L
#define CLR_DARKRED 10L
#define CLR_DARKPINK 11L
#define CLR_DARKGREEN 12L
#define CLR_DARKCYAN 13L
#define CLR_BROWN 14L
#define CLR_PALEGRAY 15L

#define ROP_SRCCOPY 0x00CCL
#define ROP_ZERO 0x0000L
#define ROP_ONE 0x00FFL

#define BBO_OR 0L
#define BBO_AND 1L
#define BBO_IGNORE 2L

#define GPI_ERROR 0L
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)
#define GPI_HITS 2L

#define DEV_ERROR 0L
#define DEV_OK 1L

#define HDC_ERROR ((HDC)-1)
#define BMB_ERROR ((HBITMAP)-1)

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
LONG DevCloseDC(HDC hdc);

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiSetPageViewport(HPS hps, PRECTL prclViewport);
BOOL GpiQueryDeviceBitmapFormats(HPS hps, LONG lCount, PLONG alArray);

HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO pbmiInfoTable);
// Selects hbm into the memory presentation space (0 deselects); returns the
// bitmap that was selected before, or BMB_ERROR.
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
BOOL GpiDeleteBitmap(HBITMAP hbm);

BOOL GpiErase(HPS hps);
// World (X, Y) lands on device pel
//   (floor((X·fxM11 + Y·fxM21 + 32768) / 65536) + lM31,
//    floor((X·fxM12 + Y·fxM22 + 32768) / 65536) + lM32),
// worked out in wide integers (no overflow for any 32-bit values), then
// through the page viewport. Only TRANSFORM_REPLACE; lM13, lM23 must be 0
// and lM33 1.
BOOL GpiSetDefaultViewMatrix(HPS hps, LONG lCount, PMATRIXLF pmatlf, LONG lOptions);
BOOL GpiSetColor(HPS hps, LONG lColor);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG GpiSetPel(HPS hps, PPOINTL pptlPoint);
// Target points in device pels of the target, source points in bitmap pels
// of the source (no view matrix applies to either); upper-right corners
// exclusive. Four points stretch or compress by nearest sampling (target pel
// t takes source pel floor(t·sw/tw) on each axis), three copy 1:1. Clipped to
// both devices; an empty rectangle draws nothing. ROP_SRCCOPY, ROP_ZERO and
// ROP_ONE (the last two without a source); other ROPs give GPI_ERROR.
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop, ULONG flOptions);
