#pragma once
#include "platform/services/Coordinate.h"

#include <optional>
#include <string>

namespace services {

// The device's simulated position, process-wide: set by the simulator (--location, the
// "location LAT LON" command) and by tests. Setting it reaches every running LocationService.
class LocationSimulator {
public:
    // Refuses (answers false, nothing changes) coordinates off the globe.
    static bool setLocation(Coordinate coordinate);
    static void clearLocation();
    static std::optional<Coordinate> location();
    // "LAT LON" or "LAT,LON" (blanks around the comma allowed); nothing when malformed or
    // off the globe.
    static std::optional<Coordinate> parse(const std::string& text);
};

}  // namespace services
