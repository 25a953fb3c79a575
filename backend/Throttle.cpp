/*
 * Turns each key's stored try count into a block time under the policy's numbers.
 */
#include "backend/Throttle.h"

#include "backend/Database.h"
#include "backend/ThrottleStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

std::unique_lock<std::mutex> Throttle::turn(const std::string& key) {
    static std::array<std::mutex, 64> stripes;
    // 64 mutexes chosen by the key's hash, so two keys can share one and wait on each other.
    return std::unique_lock(stripes[std::hash<std::string>{}(key) % stripes.size()]);
}

double Throttle::wait(const std::string& key, double now) {
    auto tries = ThrottleStore::find(db_, key);
    return tries ? std::max(0.0, tries->blockedUntil - now) : 0.0;
}

void Throttle::count(const std::string& key, double now) {
    auto lock = db_.lock();
    int64_t count = 0;
    if (auto tries = ThrottleStore::find(db_, key)) {
        // The count restarts only once the window has passed since both the last try and the end
        // of its block.
        bool quiet = now - std::max(tries->last, tries->blockedUntil) > policy_.window;
        count = quiet ? 0 : tries->count;
    }
    ++count;
    double blockedUntil = 0;
    if (count >= policy_.freeTries) {
        // With kGuesses the 5th try blocks 30 s, the 6th 60 s, and the 12th would block 3840 s but
        // is capped at 3600; capping the doublings at 40 keeps pow small.
        double doublings = static_cast<double>(std::min<int64_t>(count - policy_.freeTries, 40));
        blockedUntil = now + std::min(policy_.firstBackoff * std::pow(2.0, doublings), policy_.maxBackoff);
    }
    ThrottleStore::put(db_, key, {count, now, blockedUntil});
}

void Throttle::clear(const std::string& key) { ThrottleStore::remove(db_, key); }
