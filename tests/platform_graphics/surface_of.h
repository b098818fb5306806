// The surface a presentation space draws into, for tests that watch its
// lock or its waiting fill.
#pragma once

#include <gtest/gtest.h>

#include "platform/graphics/device.h"
#include "platform/graphics/surface.h"

inline vpm::Surface& SurfaceOf(HPS hps) {
    vpm::DeviceContext::Target t;
    EXPECT_TRUE(vpm::LookupPsTarget(hps, &t));
    return *t.surface;  // kept by the device context
}
