/*
 * Holds the process-wide camera permission in one atomic, so status, setStatus and requestAccess
 * can be called from any thread. A reset registered at load time puts it back to notDetermined.
 */
#include "platform/services/CameraAuthorization.h"

#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"

#include <atomic>

namespace services {

namespace {

std::atomic<CameraAuthorization::Status> current{CameraAuthorization::Status::notDetermined};

}  // namespace

CameraAuthorization::Status CameraAuthorization::status() { return current.load(); }

void CameraAuthorization::setStatus(Status status) { current = status; }

void CameraAuthorization::requestAccess(std::function<void(bool granted)> completion) {
    Status expected = Status::notDetermined;
    // Only notDetermined turns into authorized; denied or restricted stay as they are, so granted
    // is false for them.
    current.compare_exchange_strong(expected, Status::authorized);
    bool granted = current.load() == Status::authorized;
    if (!completion) return;
    // Posted even when called on the main thread, so the completion always runs later and never
    // inside this call.
    base::RunLoop::main().post([completion = std::move(completion), granted] { completion(granted); });
}

}  // namespace services

namespace {

[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::CameraAuthorization", base::ResetRegistry::Layer::services, [] {
        services::CameraAuthorization::setStatus(services::CameraAuthorization::Status::notDetermined);
    });

}  // namespace
