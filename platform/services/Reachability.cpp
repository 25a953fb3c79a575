#include "platform/services/Reachability.h"

#include "platform/base/Bundle.h"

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

Reachability& Reachability::shared() {
    static Reachability reachability;
    return reachability;
}

Reachability::Reachability(std::string host) : host_(std::move(host)), fromBundle_(false) {}

std::string Reachability::host() const {
    return fromBundle_ ? base::Bundle::main().stringForKey("ReachabilityHost") : host_;
}

bool Reachability::isReachable() const {
    if (!isNetworkEnabled()) return false;
    return resolves(host());
}

void Reachability::setNetworkEnabled(bool enabled) { networkEnabled_ = enabled; }

bool Reachability::isNetworkEnabled() { return networkEnabled_.load(); }

bool Reachability::resolves(const std::string& host, double limitSeconds) {
    if (host.empty()) return false;
    unsigned char address[sizeof(in6_addr)];
    if (inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1) {
        return true;
    }
    // getaddrinfo has no time limit of its own: look up on a helper thread and stop waiting
    // when the limit passes (the helper finishes on its own and drops its result).
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool found = false;
    };
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        bool found = getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0 && result;
        if (result) freeaddrinfo(result);
        std::lock_guard lock(lookup->mutex);
        lookup->finished = true;
        lookup->found = found;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    lookup->done.wait_for(lock, std::chrono::duration<double>(limitSeconds), [&] { return lookup->finished; });
    return lookup->finished && lookup->found;
}

}  // namespace services
