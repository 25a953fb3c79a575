#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A raw HTTP server on 127.0.0.1 that misbehaves on purpose, one way per server: it reads each
// request and then answers as its fault says. Connections are served on threads of their own;
// stop() (or the destructor) ends them all, a trickling answer included.
class FaultServer {
public:
    enum class Fault {
        ResetMidBody,    // headers and part of the body, then a TCP reset
        Trickle,         // a long body, one byte every 50 ms
        HugeBody,        // a valid JSON object of 50 MB
        RedirectAway,    // 302 to the same path on another host (`redirectBase`)
        InvalidUtf8,     // a JSON object whose text is not UTF-8
        // Keeps each connection alive after a good answer to its first request; reads the
        // second whole, then closes without answering (a keep-alive connection that dies).
        DropSecondRequest,
    };

    // A request as it arrived: its method and path (without the query), and its place on its connection (1, 2).
    struct Arrival {
        std::string method;
        std::string path;
        int onConnection = 0;
    };

    FaultServer(Fault fault, std::string redirectBase = {});
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void stop();
    std::vector<Arrival> arrivals() const;

    // A port nothing listens on (connection refused).
    static int closedPort();

private:
    void acceptLoop();
    void serve(int client);
    bool sendAll(int client, const std::string& data);
    void record(const std::string& request, int onConnection);

    Fault fault_;
    std::string redirectBase_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<Arrival> arrivals_;
};
