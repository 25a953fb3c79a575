#pragma once
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The server's connection workers. A connection holds its worker until it closes, and a client
// may keep one slow for as long as each read stays under the read time limit; so workers are
// added whenever none is free, up to `maxWorkers`, and a few such clients leave plenty for the rest.
// Connections past that wait their turn in order.
class WorkerPool : public httplib::TaskQueue {
public:
    explicit WorkerPool(size_t maxWorkers);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> task) override;
    // Lets the queued connections finish, then joins every worker.
    void shutdown() override;

private:
    void work();

    const size_t maxWorkers_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> workers_;
    size_t idle_ = 0;
    bool stopping_ = false;
};
