#include <mutex>

#include "platform/drivers/display/display.h"
#include "platform/drivers/display/null_display.h"
#include "platform/drivers/display/sdl_display.h"
#include "platform/drivers/selection.h"

namespace vpm::display {

namespace {
std::once_flag chosen;
// Never destroyed: no static destructor may close a display library while
// another thread could still be using it.
DisplayDriver* driver = nullptr;
NullDisplay* nullDriver = nullptr;
}  // namespace

DisplayDriver& Display() {
    std::call_once(chosen, [] {
        if (NullDriversSelected()) {
            nullDriver = new NullDisplay;
            driver = nullDriver;
        } else {
            driver = &TheSdlDisplay();
        }
    });
    return *driver;
}

NullDisplay* TheNullDisplay() {
    Display();
    return nullDriver;
}

}  // namespace vpm::display
