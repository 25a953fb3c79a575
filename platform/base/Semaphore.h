#pragma once
#include <condition_variable>
#include <mutex>

namespace base {

class Semaphore {
public:
    explicit Semaphore(long count = 0) : count_(count) {}
    void signal();
    void wait();
    // Real-time limit in seconds; answers false on time-out.
    bool waitFor(double seconds);
    long count() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    long count_;
};

}  // namespace base
