// The few system icons a message box shows, drawn simply with fills.
#pragma once

#include "platform/window/controls/control_paint.h"

namespace vpm {

enum class SystemIcon { Exclamation, Question, Information, Stop };

// The icon for a static SS_ICON text ("!", "?", "i", "X").
SystemIcon SystemIconFromName(const char* name);

// Draws the icon centred in the painter's window, over what is there.
void DrawSystemIcon(ControlPainter& painter, SystemIcon icon);

// The side of the square an icon is drawn in.
constexpr int kSystemIconSize = 32;

}  // namespace vpm
