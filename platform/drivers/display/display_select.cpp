#include <memory>
#include <mutex>

#include "platform/drivers/display/display.h"
#include "platform/drivers/display/null_display.h"
#include "platform/drivers/display/sdl_display.h"
#include "platform/drivers/selection.h"

namespace vpm::display {

namespace {
std::once_flag chosen;
std::unique_ptr<DisplayDriver> driver;
NullDisplay* nullDriver = nullptr;
}  // namespace

DisplayDriver& Display() {
    std::call_once(chosen, [] {
        if (NullDriversSelected()) {
            auto d = std::make_unique<NullDisplay>();
            nullDriver = d.get();
            driver = std::move(d);
        } else {
            driver = CreateSdlDisplay();
        }
    });
    return *driver;
}

NullDisplay* TheNullDisplay() {
    Display();
    return nullDriver;
}

}  // namespace vpm::display
