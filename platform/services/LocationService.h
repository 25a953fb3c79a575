#pragma once
#include "platform/services/LocationServiceDelegate.h"
#include "platform/services/UserLocation.h"

#include <atomic>
#include <memory>
#include <optional>

namespace services {

// The device's location service. Fixes come from LocationSimulator: a fix is delivered on the
// main run loop fixDelay seconds after start() when a position is set, and after each later
// change of the position while the service runs. Without a position no fix arrives.
class LocationService : public std::enable_shared_from_this<LocationService> {
public:
    static std::shared_ptr<LocationService> create();
    ~LocationService();
    LocationService(const LocationService&) = delete;
    LocationService& operator=(const LocationService&) = delete;

    void start();
    // Fixes already on their way are dropped.
    void stop();
    bool isRunning() const { return running_.load(); }

    void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<LocationServiceDelegate> delegate() const { return delegate_.lock(); }

    // The last fix delivered.
    std::optional<UserLocation> userLocation() const { return last_; }

    static constexpr double fixDelay = 0.1;

    // LocationSimulator's hook: schedules a fix on every running service (any thread).
    static void simulatedPositionChanged();
    // Stops every running service: a fresh phone runs none (tests, between cases).
    static void stopAll();

private:
    LocationService() = default;
    void scheduleFix();
    void deliverFix(unsigned long long generation);

    std::atomic<bool> running_{false};
    // Bumped by start and stop, so a fix scheduled for an earlier run is not delivered.
    std::atomic<unsigned long long> generation_{0};
    std::weak_ptr<LocationServiceDelegate> delegate_;
    std::optional<UserLocation> last_;
};

}  // namespace services
