#pragma once
#include <atomic>
#include <functional>
#include <memory>

namespace base {

class RunLoop;

// A scheduled call on the main run loop. Owners keep the shared_ptr and invalidate it
// (or let it go: a timer whose last owner is gone no longer fires).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    Timer(double interval, bool repeats, std::function<void()> action);
    void invalidate() { valid_ = false; }
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    double fireDate() const { return fireDate_; }

private:
    friend class RunLoop;
    double interval_;
    bool repeats_;
    std::function<void()> action_;
    std::atomic<bool> valid_{true};
    double fireDate_ = 0.0;
};

}  // namespace base
