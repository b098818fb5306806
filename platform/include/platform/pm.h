// Everything the program calls of its platform.
#pragma once

#include "platform/gpi.h"
#include "platform/kernel.h"
#include "platform/types.h"
#include "platform/win.h"
