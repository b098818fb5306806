// Painting of the control windows: the colours they share with dialogs,
// and a painter that draws straight into the window's pels in the system
// font. Coordinates here run from the window's top-left pel, y downward,
// as the text renderer counts baselines.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/graphics/device.h"
#include "platform/win.h"
#include "platform/window/messages.h"

namespace vpm {

namespace ui {
constexpr uint32_t kFace = VPM_DIALOG_BACKGROUND_RGB;  // dialog and button background
constexpr uint32_t kLight = 0xFFFFFF;                  // lit edge of a raised border
constexpr uint32_t kShadow = 0x808080;                 // shaded edge
constexpr uint32_t kFrameLine = 0x000000;              // outlines
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kDisabledText = 0x808080;
constexpr uint32_t kFieldBack = 0xFFFFFF;  // inside an entry field
constexpr uint32_t kSelectionBack = 0x000080;
constexpr uint32_t kSelectionText = 0xFFFFFF;
}  // namespace ui

class ControlPainter {
public:
    // Begins painting (the window becomes valid). Draws nothing when the
    // window shows nowhere.
    explicit ControlPainter(HWND hwnd);
    ~ControlPainter();
    ControlPainter(const ControlPainter&) = delete;
    ControlPainter& operator=(const ControlPainter&) = delete;

    HPS hps() const { return hps_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Half-open rectangles [x0, x1) x [y0, y1).
    void fill(int x0, int y0, int x1, int y1, uint32_t rgb);
    void outline(int x0, int y0, int x1, int y1, uint32_t rgb);
    // Every other pel of the outline, the usual look of a focus mark.
    void dottedOutline(int x0, int y0, int x1, int y1, uint32_t rgb);
    // A border one pel wide, lit top-left and shaded bottom-right (raised)
    // or the other way round (sunken).
    void bevel(int x0, int y0, int x1, int y1, bool raised);
    // Text with the left end of its baseline at (x, baseline), kept inside
    // the clip rectangle [cx0, cx1) x [cy0, cy1).
    void text(int x, int baseline, std::string_view cp850, uint32_t rgb, int cx0, int cy0, int cx1, int cy1);

private:
    void pel(int x, int y, uint32_t rgb);  // caller holds the lock
    PelRect toSurface(int x0, int y0, int x1, int y1) const;

    HPS hps_ = NULLHANDLE;
    int width_ = 0, height_ = 0;
    DeviceContext::Target target_;
    bool ready_ = false;
    int originX_ = 0, originY_ = 0;  // the window's top-left pel in the surface
};

// The top-level window that holds hwnd (hwnd itself for a top-level one).
HWND TopLevelWindowOf(HWND hwnd);

}  // namespace vpm
