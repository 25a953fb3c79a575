#pragma once
#include <cmath>

namespace services {

// A point on the globe in degrees.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;

    bool isValid() const {
        return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
               longitude >= -180 && longitude <= 180;
    }
    bool operator==(const Coordinate&) const = default;
};

}  // namespace services
