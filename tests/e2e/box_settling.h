// When the box of a window seen in one shot after another is the one the
// desktop is done with: the same in several looks in a row and, on an
// output of scale k, a whole number of logical pels in size.
//
// The second half matters on a scaled Wayland output: libdecor draws a
// window's first decorations at scale 1, before they have entered the
// output, and draws them again at its scale once they have; the new ones
// reach the screen only with the program's next frame, which a slow
// machine may take a second to make. Until then the compositor enlarges
// the old ones, and their edges bleed one device pel into the client on
// the left, the right and the bottom: a box that holds still, a device
// pel short at each of them, and so never a whole number of logical pels
// high.
#pragma once

#include <optional>

#include "x11_screen.h"

class BoxSettling {
public:
    // Looks after the first that must find the same box.
    static constexpr int kRepeats = 6;

    explicit BoxSettling(int scale = 1) : scale_(scale) {}

    // One more look (none: nothing seen); true once the box has settled.
    bool see(const std::optional<WindowBox>& now);
    // The settled box, once see() said so.
    std::optional<WindowBox> box() const { return same_ >= kRepeats ? last_ : std::nullopt; }

private:
    bool wholeLogical(const WindowBox& b) const { return b.width % scale_ == 0 && b.height % scale_ == 0; }

    int scale_;
    std::optional<WindowBox> last_;
    int same_ = 0;
};
