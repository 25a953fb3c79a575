/*
 * Serves time from the steady or system clock, or in manual mode from manualNow_ under mutex_.
 * useManual records the wall time at the start so wallTime() can add the manual seconds elapsed
 * since then. setManualWallTime moves that anchor to the current manual time. manual_ is atomic,
 * so reads in real mode take no lock.
 */
#include "platform/base/Clock.h"

#include <chrono>

namespace base {

namespace {
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

Clock& Clock::shared() {
    static Clock* clock = new Clock();  // outlives every static that might ask for the time
    return *clock;
}

double Clock::now() const {
    if (!manual_.load()) return steadySeconds();
    std::lock_guard lock(mutex_);
    return manualNow_;
}

void Clock::useManual(double start) {
    std::lock_guard lock(mutex_);
    manualNow_ = start;
    manualStart_ = start;
    wallAtManualStart_ = systemSeconds();
    manual_.store(true);
}

void Clock::useReal() { manual_.store(false); }

void Clock::advance(double seconds) {
    // Ignores zero, negative values and NaN (for NaN, !(x > 0) is true), so advance never moves
    // time backward.
    if (!(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    manualNow_ += seconds;
}

void Clock::setManualTime(double t) {
    std::lock_guard lock(mutex_);
    manualNow_ = t;
}

double Clock::wallTime() const {
    if (!manual_.load()) return systemSeconds();
    std::lock_guard lock(mutex_);
    // For example, after useManual(100) with the wall clock at 1e9, advance(5) makes this 1e9 + 5.
    return wallAtManualStart_ + (manualNow_ - manualStart_);
}

void Clock::setManualWallTime(double wallSeconds) {
    std::lock_guard lock(mutex_);
    manualStart_ = manualNow_;
    wallAtManualStart_ = wallSeconds;
}

}  // namespace base
