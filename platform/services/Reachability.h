#pragma once
#include <atomic>
#include <string>

namespace services {

// Whether the phone can reach the network: its network switch (process-wide, set by the
// simulator and tests) is on and the probe host's name resolves. Asked synchronously; a
// numeric host answers at once, a name is looked up with a short time limit.
class Reachability {
public:
    // The probe host is the bundle's "ReachabilityHost", read on each question.
    static Reachability& shared();
    // A monitor for a fixed host.
    explicit Reachability(std::string host);

    bool isReachable() const;
    std::string host() const;

    static void setNetworkEnabled(bool enabled);
    static bool isNetworkEnabled();

    // True when the name resolves within the limit (seconds).
    static bool resolves(const std::string& host, double limitSeconds = 2.0);

private:
    Reachability() = default;
    std::string host_;
    bool fromBundle_ = true;
    static std::atomic<bool> networkEnabled_;
};

}  // namespace services
