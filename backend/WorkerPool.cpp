/*
 * Runs httplib's connection tasks on threads started lazily. enqueue queues a task and starts one
 * more worker while queued tasks outnumber idle workers, up to the limit. Workers wait on the
 * condition variable, run each task outside the lock, and log any exception so the worker lives
 * on. shutdown marks stopping, after which enqueue drops tasks; workers drain the queue before
 * shutdown joins them.
 */
#include "backend/WorkerPool.h"

#include "platform/base/Log.h"

#include <exception>

// A limit of 0 is taken as 1, so a queued task always gets a worker.
WorkerPool::WorkerPool(size_t maxWorkers) : maxWorkers_(maxWorkers > 0 ? maxWorkers : 1) {}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
        if (idle_ < tasks_.size() && workers_.size() < maxWorkers_) workers_.emplace_back([this] { work(); });
    }
    ready_.notify_one();
}

void WorkerPool::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        workers.swap(workers_);
    }
    ready_.notify_all();
    for (auto& worker : workers) worker.join();
}

void WorkerPool::work() {
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            --idle_;
            if (tasks_.empty()) return;  // stopping, nothing left
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (const std::exception& e) {
            base::Log::write(std::string("[morvela-backend] connection failed: ") + e.what());
        } catch (...) {
            base::Log::write("[morvela-backend] connection failed");
        }
    }
}
