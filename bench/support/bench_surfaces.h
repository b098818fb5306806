// A picture and a window made the way the program makes them: the picture
// a bitmap in a memory presentation space, the window a surface device
// context with a micro presentation space in pels. Before either, surfaces
// and bitmaps of screen sizes are made, resized and freed the way a session
// does before its first copy, so the C library places the two buffers
// where it would in the program (a fresh process would hand both a new
// mapping of their own, which is not what the program gets).
#pragma once

#include <cstdint>

#include "platform/pm.h"

// Writes one pel of the window, one that a copy of the picture into the
// whole window covers: the window has been written since its last copy,
// so the next copy is made whole, as a paint's or a resized window's is,
// and not only where the picture changed.
void WriteOneWindowPel(HPS hpsWindow);

class BenchSurfaces {
public:
    BenchSurfaces(HAB hab, LONG cxPicture, LONG cyPicture, LONG cxWindow, LONG cyWindow);
    ~BenchSurfaces();
    BenchSurfaces(const BenchSurfaces&) = delete;
    BenchSurfaces& operator=(const BenchSurfaces&) = delete;

    bool valid() const { return hbmPicture != NULLHANDLE && hpsWindow != NULLHANDLE; }
    // How far the window's first row lies past the picture's modulo a page
    // (bytes): a few bytes is the placement that slows a library row copy.
    int64_t rowPageDistance() const;

    HDC hdcMemory = NULLHANDLE;
    HPS hpsMemory = NULLHANDLE;
    HBITMAP hbmPicture = NULLHANDLE;
    HDC hdcWindow = NULLHANDLE;
    HPS hpsWindow = NULLHANDLE;
};
