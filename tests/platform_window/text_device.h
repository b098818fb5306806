// A device for the window layer's text calls: a surface of its own with the
// device as an inset area of it, so tests see both the device mapping and
// the pels around the device that must stay untouched.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gpi.h"
#include "platform/graphics/device.h"
#include "platform/graphics/surface.h"

class TextDevice : public testing::Test {
protected:
    static constexpr int kSurfaceW = 260;
    static constexpr int kSurfaceH = 80;
    static constexpr uint32_t kWhite = 0xFFFFFF;
    // Device (0, 0) is surface pel (kAreaX0, kAreaY1 - 1).
    static constexpr vpm::PelRect kArea{9, 5, 249, 71};

    void SetUp() override;
    void TearDown() override;

    // The pel at device coordinates (y upward).
    uint32_t DevicePel(int x, int y) const;
    // All surface pels, rows from the top.
    std::vector<uint32_t> SurfacePels() const;
    // The changed area since the last call (empty if none).
    vpm::PelRect TakeDirty();
    // Paints the whole surface white again and forgets the changes.
    void Clear();

    std::shared_ptr<vpm::Surface> surface_;
    vpm::Damage damage_;  // as a host window keeps it
    HDC hdc_ = NULLHANDLE;
    HPS hps_ = NULLHANDLE;
};
