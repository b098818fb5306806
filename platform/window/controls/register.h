// Registers the predefined control classes (static text, entry field, push
// button) with the window manager; called once when the window manager
// starts on the main thread.
#pragma once

namespace vpm {

void RegisterControlClasses();

}  // namespace vpm
