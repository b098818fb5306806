// What the end-to-end tests see of the X server (tests/support/x_client.h),
// and where their screenshots go.
#pragma once

#include <string>

#include "tests/support/shot.h"
#include "tests/support/x_client.h"

// The test's connection to $DISPLAY; the test fails if it cannot be made.
class X11Screen : public XClient {
public:
    X11Screen();
};

// Saves the shot as NAME.png under E2E_SHOT_DIR, for a person to look at.
void SaveShot(const Shot& shot, const std::string& name);
