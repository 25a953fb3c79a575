#include "backend/Throttle.h"

#include "backend/Database.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

std::unique_lock<std::mutex> Throttle::turn(const std::string& key) {
    static std::array<std::mutex, 64> stripes;
    return std::unique_lock(stripes[std::hash<std::string>{}(key) % stripes.size()]);
}

double Throttle::wait(const std::string& key, double now) {
    auto lock = db_.lock();
    auto st = db_.prepare("SELECT blocked_until FROM throttles WHERE key = ?");
    st.bind(1, key);
    if (!st.step()) return 0;
    return std::max(0.0, st.real(0) - now);
}

void Throttle::count(const std::string& key, double now) {
    auto lock = db_.lock();
    auto st = db_.prepare("SELECT count, last, blocked_until FROM throttles WHERE key = ?");
    st.bind(1, key);
    int64_t count = 0;
    if (st.step()) {
        bool quiet = now - std::max(st.real(1), st.real(2)) > policy_.window;
        count = quiet ? 0 : st.integer(0);
    }
    ++count;
    double blockedUntil = 0;
    if (count >= policy_.freeTries) {
        double doublings = static_cast<double>(std::min<int64_t>(count - policy_.freeTries, 40));
        blockedUntil = now + std::min(policy_.firstBackoff * std::pow(2.0, doublings), policy_.maxBackoff);
    }
    db_.prepare("INSERT OR REPLACE INTO throttles (key, count, last, blocked_until) VALUES (?, ?, ?, ?)")
        .bindAll(key, count, now, blockedUntil)
        .run();
}

void Throttle::clear(const std::string& key) {
    auto lock = db_.lock();
    db_.prepare("DELETE FROM throttles WHERE key = ?").bindAll(key).run();
}
