// The host side of a top-level window: its host window in the display
// driver, the surface the window and its children draw into, and what is
// composed over that surface when presenting (an open pulldown menu).
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "platform/drivers/display/display.h"
#include "platform/graphics/damage.h"
#include "platform/graphics/surface.h"
#include "platform/win.h"

namespace vpm {

struct HostState {
    display::HostId id = 0;
    std::shared_ptr<Surface> surface;
    // What changed in the surface since it was last presented; attached to
    // the surface while the host lives, so that drawing marks it. The
    // surface may outlive the host (a drawing thread still holding it):
    // the host takes its damage back when it goes.
    Damage damage;
    ~HostState();
    // Drawn over the surface when presenting (in the same copy); the
    // drawing thread never reaches it. Null when nothing is open.
    std::shared_ptr<Surface> overlay;
    PelRect overlayRect;
    // Where the driver has popups, an open pulldown is a host of its own
    // instead, showing `overlay` at overlayRect (relative to this host).
    display::HostId popup = 0;
    bool popupStale = false;  // the overlay changed since it was presented
    // Areas to present again although the surface did not change there.
    PelRect forced;
    // The surface's size when it was last presented: a new size goes to
    // the screen whole.
    int presentedWidth = 0, presentedHeight = 0;
    // When the surface last went to the screen; paces the changes of other
    // threads.
    std::chrono::steady_clock::time_point presentedAt{};
    // The first and the last present of only part of the surface since it
    // last went whole; none while repairAfterParts is false.
    std::chrono::steady_clock::time_point firstPartAt{}, lastPartAt{};
    bool repairAfterParts = false;
    bool shown = false;
};

// Creates the host window and surface of a top-level window (size from its
// record) and makes the surface wake the main loop when drawn into.
bool CreateHost(HWND hwnd, const display::HostSpec& spec);
void DestroyHost(HWND hwnd);
// New size of the surface, after the window's record changed.
void ResizeHostSurface(HWND hwnd);
// The smallest size the desktop lets the user give the host.
void SetHostMinimumSize(HWND hwnd, int width, int height);
// Something over the surface changed: present this area again.
void ForcePresent(HWND topLevel, const PelRect& area);
// The shortest time between two presents of a host whose changes all came
// from threads other than the user's: a run copies its picture into the
// window thousands of times a second, and presenting each copy kept the
// main thread busy presenting, or waiting behind the run's next copy, when
// a paint or the user's input wanted it. 125 presents a second is as fast
// as most screens show and more than a cloud growing point by point needs,
// and costs the main thread a few per cent; the last change of a run still
// reaches the screen within it.
constexpr std::chrono::milliseconds kPacedPresentInterval{8};
// The interval in use: kPacedPresentInterval but in tests that need a
// longer one to see what is held back. Main thread.
std::chrono::milliseconds PacedPresentInterval();
void SetPacedPresentInterval(std::chrono::milliseconds interval);

// A compositor that copies a window's damaged areas into its own picture
// of it (mutter on X11 without texture-from-pixmap: software rendering, a
// virtual machine) loses an area that changes while it copies the area
// before: it clears the damage after the copy, and the server reports no
// new damage inside a box already reported. Presenting the whole window
// again shows everything; a window that went to the screen in parts goes
// whole once its changes have paused this long, or while they go on, at
// least this often.
constexpr std::chrono::milliseconds kRepairAfterQuiet{150};
constexpr std::chrono::milliseconds kRepairWhileChanging{1000};

enum class Pacing {
    None,   // present every change now
    Paced,  // hold back the changes of other threads, as above; and
            // present a window shown in parts whole again, as above
};
// Copies what changed in every host to the screen. With Pacing::Paced a
// host whose changes all came from other threads is presented at most once
// per PacedPresentInterval(); changes of the user's thread, forced areas
// and popups go at once, and take along whatever was held back. Returns
// when the first host held back is due (time_point::max() when none is):
// the caller presents again then, with no event needed.
std::chrono::steady_clock::time_point PresentAll(Pacing pacing = Pacing::None);
// True when some host has pels waiting to be presented.
bool PresentPending();
// Sets or clears the overlay of a top-level window (in its surface's
// coordinates).
void SetOverlay(HWND topLevel, std::shared_ptr<Surface> overlay, const PelRect& rect);
// The top-level window whose pulldown the popup host shows, with the
// popup's place in its window; 0 when it is none of ours.
HWND TopLevelOfPopup(display::HostId popup, PelRect* rect);
// The window moved: its open popup goes with it.
void FollowWithPopup(HWND topLevel);
// The popup lost its pels on screen.
void PresentPopupAgain(HWND topLevel);

}  // namespace vpm
