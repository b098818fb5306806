/*
 * Builds a picture and a window at the program's sizes, then plots and copies once during
 * construction, so later plots continue the same orbit. A step that fails records its reason and
 * returns early, and callers must check that reason first, because plotting and copying go
 * straight through the surfaces pointer.
 */
#include "bench/support/henon_copy_scene.h"

#include <cstdint>

#include "draw/frame.h"

HenonCopyScene::HenonCopyScene(BenchWindow window) {
    // Comes before WinInitialize, since the sizes are found by starting and stopping the program
    // itself.
    const ProgramSizes sizes = ProgramSizesOnScreen(1920, 1080);
    if (!sizes.found) {
        whyNot_ = "the program did not start on the null display";
        return;
    }
    cxPicture_ = sizes.cxPicture;
    cyPicture_ = sizes.cyPicture;
    const SIZEL windowSize = WindowSize(sizes, window);
    cxWindow_ = windowSize.cx;
    cyWindow_ = windowSize.cy;
    hab_ = WinInitialize(0);
    surfaces_ = std::make_unique<BenchSurfaces>(hab_, cxPicture_, cyPicture_, cxWindow_, cyWindow_);
    if (!surfaces_->valid()) {
        whyNot_ = "no picture or window";
        return;
    }
    // Must precede the plot, whose points are in world coordinates.
    UseHenonView(surfaces_->hpsMemory, cxPicture_, cyPicture_);
    plot(20000);
    copy();
}

HenonCopyScene::~HenonCopyScene() {
    // The surfaces go before the anchor block that made them.
    surfaces_.reset();
    // Still null when the sizes were not found.
    if (hab_ != NULLHANDLE) WinTerminate(hab_);
}

void HenonCopyScene::copy() {
    COPYPICTURE(surfaces_->hpsWindow, surfaces_->hpsMemory, cxWindow_, cyWindow_, cxPicture_, cyPicture_);
}

size_t HenonCopyScene::windowBytes() const {
    return static_cast<size_t>(cxWindow_) * static_cast<size_t>(cyWindow_) * sizeof(uint32_t);
}

std::string HenonCopyScene::label() const {
    return std::to_string(cxPicture_) + "x" + std::to_string(cyPicture_) + " -> " + std::to_string(cxWindow_) + "x" +
           std::to_string(cyWindow_);
}
