/*
 * Saves the process's TZ, swaps in a fixed zone and pins the manual clock's wall time, then puts
 * the saved TZ back on destruction.
 */
#include "tests/support/PinnedWallClock.h"

#include "platform/base/Clock.h"

#include <cstdlib>
#include <ctime>

PinnedWallClock::PinnedWallClock() {
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
    base::Clock::shared().setManualWallTime(kNoon);
}

PinnedWallClock::~PinnedWallClock() {
    // A TZ that was unset before construction is unset again, not left at the fixed zone.
    if (savedZone_)
        ::setenv("TZ", savedZone_->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
