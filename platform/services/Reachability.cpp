/*
 * Answers whether the network and a probe host are reachable without blocking the caller. The
 * process-wide switch is read atomically, and a numeric host counts as reachable at once. A host
 * name answers from the status in a shared State that background lookups update. refreshIfStale
 * decides under the State's mutex whether a lookup is due and marks it in progress, so at most one
 * runs per State. The lookup calls resolves, which waits a limited time for getaddrinfo on a
 * detached thread.
 */
#include "platform/services/Reachability.h"

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/ResetRegistry.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace services {

std::atomic<bool> Reachability::networkEnabled_{true};
// Starts at 0 and moves only when the switch goes from off to on.
std::atomic<unsigned> Reachability::switchedOn_{0};

namespace {

bool isNumeric(const std::string& host) {
    unsigned char address[sizeof(in6_addr)];
    // Accepts IPv4 or IPv6 text; the buffer is sized for the larger in6_addr.
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

}  // namespace

// Shared with the lookups, which may finish after a short-lived monitor is gone.
struct Reachability::State {
    mutable std::mutex mutex;
    std::string host;  // what `status` is about
    Status status = Status::unknown;
    // Set while a lookup is queued or running, so repeated questions start no more lookups.
    bool looking = false;
    double checkedAt = 0;  // Clock time the last lookup started
    // The switchedOn_ value when the last lookup started; a different value means the switch went
    // on since, which forces a new lookup.
    unsigned switchedOn = 0;
};

Reachability& Reachability::shared() {
    static Reachability reachability;
    return reachability;
}

Reachability::Reachability() : state_(std::make_shared<State>()) {}

Reachability::Reachability(std::string host)
    : host_(std::move(host)), fromBundle_(false), state_(std::make_shared<State>()) {}

std::string Reachability::host() const {
    // Read from the bundle on every question, so a changed ReachabilityHost takes effect at once.
    return fromBundle_ ? base::Bundle::main().stringForKey("ReachabilityHost") : host_;
}

bool Reachability::isReachable() const {
    if (!isNetworkEnabled()) return false;
    std::string name = host();
    if (name.empty()) return false;
    if (isNumeric(name)) return true;
    refreshIfStale(name);
    std::lock_guard lock(state_->mutex);
    // Unknown counts as reachable, so a name is treated as reachable until its first lookup
    // answers.
    return state_->status != Status::unreachable;
}

Reachability::Status Reachability::status() const {
    std::string name = host();
    if (name.empty()) return Status::unreachable;
    if (isNumeric(name)) return Status::reachable;
    std::lock_guard lock(state_->mutex);
    // A status about another host, left from before the host changed, reports unknown.
    return state_->host == name ? state_->status : Status::unknown;
}

void Reachability::refreshIfStale(const std::string& name) const {
    double now = base::Clock::shared().now();
    unsigned switched = switchedOn_.load();
    {
        std::lock_guard lock(state_->mutex);
        // A new host discards the old status and the in-progress flag; the old host's lookup then
        // sees the host has changed and drops its answer.
        if (state_->host != name) {
            state_->host = name;
            state_->status = Status::unknown;
            state_->looking = false;
        }
        // With refreshInterval 30, a lookup started at Clock time 100 is stale from 130 on.
        bool stale = state_->status == Status::unknown || now - state_->checkedAt >= refreshInterval ||
                     state_->switchedOn != switched;
        if (state_->looking || !stale) return;
        state_->looking = true;
        // The interval runs from the lookup's start, not its answer.
        state_->checkedAt = now;
        state_->switchedOn = switched;
    }
    // The task holds its own shared_ptr to the State, so it can finish after a short-lived monitor
    // is destroyed.
    base::DispatchQueue::global().async([state = state_, name] {
        // Blocks a worker of the global queue for up to the two-second default limit.
        bool found = resolves(name);
        std::lock_guard lock(state->mutex);
        if (state->host != name) return;  // the host changed meanwhile; its own lookup answers
        state->looking = false;
        state->status = found ? Status::reachable : Status::unreachable;
    });
}

void Reachability::setNetworkEnabled(bool enabled) {
    // exchange turns the switch on and reports whether it was off, so turning it on twice moves
    // the counter once.
    if (enabled && !networkEnabled_.exchange(true)) switchedOn_++;
    networkEnabled_ = enabled;
}

bool Reachability::isNetworkEnabled() { return networkEnabled_.load(); }

bool Reachability::resolves(const std::string& host, double limitSeconds) {
    if (host.empty()) return false;
    if (isNumeric(host)) return true;
    // getaddrinfo has no time limit of its own: look up on a helper thread and stop waiting
    // when the limit passes (the helper finishes on its own and drops its result).
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool found = false;
    };
    // Shared by the helper thread and this caller, so the Lookup lives until whichever of the two
    // finishes last.
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        // Found only when getaddrinfo succeeds and returns a non-empty list.
        bool found = getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0 && result;
        if (result) freeaddrinfo(result);
        std::lock_guard lock(lookup->mutex);
        lookup->finished = true;
        lookup->found = found;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    // The predicate covers spurious wakeups and a notify sent before the wait began; on timeout
    // finished is still false.
    lookup->done.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&] { return lookup->finished; });
    // A timed-out lookup answers false, even if the helper later finds the host.
    return lookup->finished && lookup->found;
}

}  // namespace services

namespace {

// Each reset switches the network back on, which moves switchedOn_ when it was off.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::Reachability", base::ResetRegistry::Layer::services, [] {
        services::Reachability::setNetworkEnabled(true);
    });

}  // namespace
