#include "platform/base/Semaphore.h"

#include <chrono>

namespace base {

void Semaphore::signal() {
    // Notified under the lock: a waiter that owns this semaphore may return and destroy it as
    // soon as it can see the count, which must not happen while notify_one is still inside.
    std::lock_guard lock(mutex_);
    ++count_;
    cv_.notify_one();
}

void Semaphore::wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return count_ > 0; });
    --count_;
}

bool Semaphore::waitFor(double seconds) {
    std::unique_lock lock(mutex_);
    double s = seconds > 0 ? (seconds < 1e7 ? seconds : 1e7) : 0.0;  // huge limits would overflow the clock
    auto limit = std::chrono::duration<double>(s);
    if (!cv_.wait_for(lock, limit, [&] { return count_ > 0; })) return false;
    --count_;
    return true;
}

long Semaphore::count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

}  // namespace base
