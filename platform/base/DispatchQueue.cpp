#include "platform/base/DispatchQueue.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace base {

namespace {

// Static initialisation runs on the process's first thread, the usual main thread.
std::atomic<std::thread::id> mainThreadId{std::this_thread::get_id()};

class MainQueue final : public DispatchQueue {
public:
    void async(std::function<void()> task) override { RunLoop::main().post(std::move(task)); }
};

// A few detached workers; the pool lives until the process ends, so a worker blocked on a
// semaphore never holds up exit.
class GlobalQueue final : public DispatchQueue {
public:
    void async(std::function<void()> task) override {
        if (!task) return;
        // Background work usually ends by posting to the main loop; a manual-clock run waits
        // for it rather than racing its time-outs ahead.
        RunLoop::main().beginExternalWork();
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            if (static_cast<int>(tasks_.size()) > idle_ && workers_ < kMaxWorkers) {
                ++workers_;
                std::thread([this] { work(); }).detach();
            }
        }
        cv_.notify_one();
    }

private:
    static constexpr int kMaxWorkers = 4;

    void work() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                ++idle_;
                cv_.wait(lock, [&] { return !tasks_.empty(); });
                --idle_;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            try {
                task();
            } catch (const std::exception& e) {
                Log::write(std::string("DispatchQueue: a background task threw: ") + e.what());
            } catch (...) {
                Log::write("DispatchQueue: a background task threw an unknown exception");
            }
            task = nullptr;  // its captures go before the loop is told the work is done
            RunLoop::main().endExternalWork();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    int workers_ = 0;
    int idle_ = 0;
};

}  // namespace

DispatchQueue& DispatchQueue::main() {
    static MainQueue* queue = new MainQueue();
    return *queue;
}

DispatchQueue& DispatchQueue::global() {
    static GlobalQueue* queue = new GlobalQueue();
    return *queue;
}

void DispatchQueue::asyncAfter(double seconds, std::function<void()> task) {
    if (!task) return;
    if (this == &main()) {
        RunLoop::main().postDelayed(seconds, std::move(task));
        return;
    }
    RunLoop::main().postDelayed(seconds, [this, task = std::move(task)]() mutable { async(std::move(task)); });
}

bool DispatchQueue::isMainThread() { return std::this_thread::get_id() == mainThreadId.load(); }

void DispatchQueue::markMainThread() { mainThreadId.store(std::this_thread::get_id()); }

void DispatchQueue::runOnMain(std::function<void()> task) {
    if (isMainThread()) {
        task();
    } else {
        RunLoop::main().post(std::move(task));
    }
}

}  // namespace base
