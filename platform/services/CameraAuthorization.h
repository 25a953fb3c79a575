#pragma once
#include <functional>

namespace services {

// Whether the app may use the camera: a process-wide setting of the phone (the simulator's
// option, tests). The phone starts undecided.
class CameraAuthorization {
public:
    enum class Status { notDetermined, restricted, denied, authorized };

    static Status status();
    static void setStatus(Status status);
    // Undecided: the person allows it (the simulator's phone always does), which is then kept.
    // The answer arrives on the main run loop.
    static void requestAccess(std::function<void(bool granted)> completion);
};

}  // namespace services
