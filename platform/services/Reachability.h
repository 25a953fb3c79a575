#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace services {

// Whether the phone can reach the network: its network switch (process-wide, set by the
// simulator and tests) is on and the probe host's name resolves.
//
// Asked on every request, so asking never blocks: a numeric host answers at once; a name
// answers from the last lookup, which runs on base::DispatchQueue::global() (as the run loop's
// outside work) when the host is new, when the answer is older than refreshInterval seconds of
// Clock time, and when the network switch goes on. Until its first lookup has answered, a
// name counts as reachable (the request itself then reports what went wrong).
class Reachability {
public:
    enum class Status { unknown, reachable, unreachable };
    static constexpr double refreshInterval = 30.0;

    // The probe host is the bundle's "ReachabilityHost", read on each question.
    static Reachability& shared();
    // A monitor for a fixed host.
    explicit Reachability(std::string host);

    bool isReachable() const;
    // The host's last known state, the network switch aside; starts no lookup.
    Status status() const;
    std::string host() const;

    static void setNetworkEnabled(bool enabled);
    static bool isNetworkEnabled();

    // True when the name resolves within the limit (seconds). Blocks the calling thread.
    static bool resolves(const std::string& host, double limitSeconds = 2.0);

private:
    struct State;
    Reachability();
    void refreshIfStale(const std::string& host) const;

    std::string host_;
    bool fromBundle_ = true;
    std::shared_ptr<State> state_;
    static std::atomic<bool> networkEnabled_;
    static std::atomic<unsigned> switchedOn_;  // moves each time the switch goes on
};

}  // namespace services
