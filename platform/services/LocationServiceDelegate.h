#pragma once
#include "platform/services/UserLocation.h"

namespace services {

class LocationServiceDelegate {
public:
    virtual ~LocationServiceDelegate() = default;
    // On the main thread, once per fix while the service runs.
    virtual void didUpdateUserLocation(const UserLocation& location) = 0;
};

}  // namespace services
