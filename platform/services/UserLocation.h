#pragma once
#include "platform/services/Coordinate.h"

namespace services {

// One position fix of the device.
struct UserLocation {
    Coordinate coordinate;
    double timestamp = 0;  // wall-clock seconds (base::Clock::wallTime)
};

}  // namespace services
