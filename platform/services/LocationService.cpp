/*
 * Keeps a process-wide list of running location services, so that a change of the simulated
 * position or a reset can reach them, and delivers fixes on the main run loop. start and stop each
 * bump a generation counter and add the service to the list or take it out. scheduleFix posts a
 * delayed callback holding the generation and a weak pointer. deliverFix then drops the fix unless
 * the service still runs that same generation and a position is still set.
 */
#include "platform/services/LocationService.h"

#include "platform/base/Clock.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/LocationSimulator.h"
#include "platform/ui/Activity.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace services {

namespace {

// Holds weak pointers, so a service destroyed without stop leaves only an expired entry, which the
// next track call prunes.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<LocationService>> running;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Each call first removes this service and every expired entry, then adds it back when on;
// starting twice leaves one entry, and stopping an unlisted service changes nothing.
void track(const std::shared_ptr<LocationService>& service, bool on) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.running, [&](const std::weak_ptr<LocationService>& w) {
        auto s = w.lock();
        return !s || s == service;
    });
    if (on) r.running.push_back(service);
}

// A copy, so the caller may start and stop services (which take the lock) while going through it.
std::vector<std::shared_ptr<LocationService>> runningServices() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::shared_ptr<LocationService>> services;
    for (auto& w : r.running) {
        if (auto s = w.lock()) services.push_back(s);
    }
    return services;
}

}  // namespace

std::shared_ptr<LocationService> LocationService::create() {
    return std::shared_ptr<LocationService>(new LocationService());
}

LocationService::~LocationService() = default;

// The bump comes before scheduling, so a fix posted by an earlier run carries an older generation
// and is dropped; a restart while running delivers only the new fix.
void LocationService::start() {
    generation_++;
    running_ = true;
    track(shared_from_this(), true);
    if (LocationSimulator::location()) scheduleFix();
}

void LocationService::stop() {
    generation_++;
    running_ = false;
    track(shared_from_this(), false);
}

void LocationService::simulatedPositionChanged() {
    for (auto& s : runningServices()) {
        if (s->isRunning()) s->scheduleFix();
    }
}

void LocationService::stopAll() {
    for (auto& s : runningServices()) s->stop();
}

void LocationService::scheduleFix() {
    // A service released before the delay ends receives nothing, because the callback only holds
    // this weak pointer.
    std::weak_ptr<LocationService> weak = weak_from_this();
    unsigned long long generation = generation_.load();
    ui::Activity::hold(fixDelay, "a location fix");
    base::RunLoop::main().postDelayed(fixDelay, [weak, generation] {
        if (auto self = weak.lock()) self->deliverFix(generation);
    });
}

void LocationService::deliverFix(unsigned long long generation) {
    // Example: start at generation 1 schedules a fix, and stop bumps the generation to 2 before
    // the 0.1 s delay ends, so the callback carries 1 and returns here.
    if (!running_ || generation != generation_) return;
    auto position = LocationSimulator::location();
    if (!position) return;
    UserLocation fix{*position, base::Clock::shared().wallTime()};
    last_ = fix;
    // The delegate may stop or restart this service from its callback.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) d->didUpdateUserLocation(fix);
}

}  // namespace services

namespace {

// Registered in the services layer, so each reset stops every service still listed as running.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::LocationService", base::ResetRegistry::Layer::services,
                             [] { services::LocationService::stopAll(); });

}  // namespace
