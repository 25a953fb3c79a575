/*
 * Builds a timer; a zero, negative or NaN interval becomes 0.0.
 */
#include "platform/base/Timer.h"

namespace base {

Timer::Timer(double interval, bool repeats, std::function<void()> action)
    : interval_(interval > 0 ? interval : 0.0), repeats_(repeats), action_(std::move(action)) {}

}  // namespace base
