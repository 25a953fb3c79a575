#pragma once
#include <optional>
#include <string>

// Dates on screen that are the same on every run and every machine: the manual clock's wall
// time at kNoon and the process's time zone China's (UTC+8, no daylight saving) for the
// object's life. Make it before anything reads the date (a demo back end seeds its orders
// relative to it).
class PinnedWallClock {
public:
    // 2026-06-15 12:00:00 in UTC+8.
    static constexpr double kNoon = 1781496000;

    PinnedWallClock();
    ~PinnedWallClock();
    PinnedWallClock(const PinnedWallClock&) = delete;
    PinnedWallClock& operator=(const PinnedWallClock&) = delete;

private:
    std::optional<std::string> savedZone_;
};
