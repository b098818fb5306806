// Basic types of the platform API. Handles, message parameters and results
// are 32 bits wide whatever the host's pointer size; integers of a stated
// width use the fixed-width types so LP64 hosts do not widen them.
#pragma once

#include <atomic>
#include <cstdint>

typedef void VOID;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef uint8_t BYTE;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint16_t BOOL;

typedef VOID* PVOID;
typedef BYTE* PBYTE;
typedef CHAR* PCH;
typedef CHAR* PSZ;
typedef const CHAR* PCSZ;
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;
typedef LONG* PLONG;
typedef ULONG* PULONG;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef NULLHANDLE
#define NULLHANDLE 0u
#endif

// Handles are small numbers the platform looks up in its own tables, so a
// stale or made-up handle is rejected rather than dereferenced.
typedef ULONG LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HDC;
typedef LHANDLE HPS;
typedef LHANDLE HBITMAP;
typedef LHANDLE HMODULE;
typedef USHORT TID;
typedef TID* PTID;

typedef ULONG MPARAM;
typedef ULONG MRESULT;

// A pair of 16-bit values in a message parameter: the first in the low half.
#define MPVOID ((MPARAM)0)
#define MPFROMSHORT(s) ((MPARAM)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MPFROMLONG(l) ((MPARAM)(ULONG)(l))
#define SHORT1FROMMP(mp) ((USHORT)((ULONG)(mp) & 0xFFFFu))
#define SHORT2FROMMP(mp) ((USHORT)(((ULONG)(mp) >> 16) & 0xFFFFu))
#define LONGFROMMP(mp) ((LONG)(ULONG)(mp))
#define MRFROMSHORT(s) ((MRESULT)(USHORT)(s))
#define MRFROMLONG(l) ((MRESULT)(ULONG)(l))
#define SHORT1FROMMR(mr) ((USHORT)((ULONG)(mr) & 0xFFFFu))
#define LONGFROMMR(mr) ((LONG)(ULONG)(mr))

#define LOUSHORT(l) ((USHORT)((ULONG)(l) & 0xFFFFu))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xFFFFu))

struct POINTL {
    LONG x;
    LONG y;
};
typedef POINTL* PPOINTL;

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};
typedef RECTL* PRECTL;

struct SIZEL {
    LONG cx;
    LONG cy;
};
typedef SIZEL* PSIZEL;

// Signed 16.16 fixed point: 65536 is 1.0.
typedef LONG FIXED;

struct MATRIXLF {
    FIXED fxM11;
    FIXED fxM12;
    LONG lM13;
    FIXED fxM21;
    FIXED fxM22;
    LONG lM23;
    LONG lM31;
    LONG lM32;
    LONG lM33;
};
typedef MATRIXLF* PMATRIXLF;

#pragma pack(push, 2)
struct BITMAPINFOHEADER {
    ULONG cbFix;
    USHORT cx;
    USHORT cy;
    USHORT cPlanes;
    USHORT cBitCount;
};
#pragma pack(pop)
typedef BITMAPINFOHEADER* PBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 12, "the header is 12 bytes");

struct BITMAPINFO;  // never used with contents here
typedef BITMAPINFO* PBITMAPINFO;

// Window procedure: (window, message, first parameter, second parameter).
typedef MRESULT (*PFNWP)(HWND, USHORT, MPARAM, MPARAM);
