#pragma once
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

// An httplib server on 127.0.0.1 (a free port) on a thread of its own. Routes go on server()
// before start(). A worker for every connection the image loader keeps open, as the demo back
// end grows its pool; with the default eight the last pictures wait out a kept-alive one.
class LocalServer {
public:
    LocalServer() {
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
    }
    ~LocalServer() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    httplib::Server& server() { return server_; }
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};
