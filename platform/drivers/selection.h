// Which drivers the platform uses. The program gets the real ones (SDL);
// tests choose the null ones before they touch the platform.
#pragma once

namespace vpm {

void SelectNullDrivers();
bool NullDriversSelected();

}  // namespace vpm
