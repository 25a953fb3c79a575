#pragma once
#include <atomic>
#include <mutex>

namespace base {

// The only source of time. Real (steady) in the simulator; manual in tests, where only
// advance() moves it. Seconds as double, from an arbitrary origin.
class Clock {
public:
    static Clock& shared();

    double now() const;
    bool isManual() const { return manual_.load(); }
    void useManual(double start = 0.0);
    void useReal();
    // Manual mode only: moves time forward (no timers fire; RunLoop::runFor does that).
    void advance(double seconds);
    void setManualTime(double t);

    // Wall-clock seconds since 1970, shifted by the manual offset in manual mode (dates, pickers).
    double wallTime() const;
    // Manual mode: pins the wall clock so that wallTime() answers `wallSeconds` now and moves
    // with advance() from there (tests that show dates).
    void setManualWallTime(double wallSeconds);

private:
    Clock() = default;
    std::atomic<bool> manual_{false};
    mutable std::mutex mutex_;
    double manualNow_ = 0.0;
    double manualStart_ = 0.0;
    double wallAtManualStart_ = 0.0;
};

}  // namespace base
