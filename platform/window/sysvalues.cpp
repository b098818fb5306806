// System values and the alarm.
#include <algorithm>

#include "platform/drivers/audio/audio.h"
#include "platform/window/wm.h"
#include "platform/window/wm_internal.h"

using namespace vpm;

LONG WinQuerySysValue(HWND, SHORT iSysValue) {
    if (!wm::Running()) return 0;
    display::DisplayDriver& d = wm::Driver();
    switch (iSysValue) {
    case SV_CXSCREEN:
    case SV_CYSCREEN: {
        int w = 0, h = 0;
        d.screenSize(&w, &h);
        return iSysValue == SV_CXSCREEN ? w : h;
    }
    case SV_CXFULLSCREEN:
    case SV_CYFULLSCREEN: {
        // The client area of a maximised main window: the usable part of
        // the screen, less the desktop's decorations and the action bar.
        PelRect usable = d.usableArea();
        display::Insets in = d.decorations();
        if (iSysValue == SV_CXFULLSCREEN) return std::max(usable.width() - in.left - in.right, 1);
        return std::max(usable.height() - in.top - in.bottom - ActionBarHeight(), 1);
    }
    }
    return 0;
}

BOOL WinAlarm(HWND, USHORT) {
    // A short high beep, the same for every kind of alarm, handed to the
    // player: a window refusing keys never waits for a sound.
    Audio().alarm(880, 40);
    return TRUE;
}
