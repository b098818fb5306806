// The platform's test API: what tests use to look inside the platform and
// drive it. Never used by the program.
#pragma once

#include "platform/testapi/graphics.h"
#include "platform/testapi/kernel.h"
#include "platform/testapi/window.h"
