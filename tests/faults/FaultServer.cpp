/*
 * Runs a throwaway HTTP server on a kernel-chosen loopback port that answers each request in one
 * deliberately broken way. The constructor binds the listener and starts acceptLoop on its own
 * thread, and acceptLoop gives each accepted connection a thread that runs serve and then closes
 * the socket. serve reads the request with readRequest, records it in arrivals_, and then writes
 * the answer its Fault selects. The lists of connection threads and arrivals are shared under
 * mutex_, and stopping_ ends every loop within about 50 ms.
 */
#include "tests/faults/FaultServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kHugeBody = 50 * 1024 * 1024;

// Binding to port 0 lets the kernel pick a free port, which getsockname reads back into `port`. On
// any failure the socket is closed and the function returns -1, leaving `port` unset.
int listenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// The request's head and as much body as its Content-Length announces (bounded); gives up
// after 5 s of silence or when the server stops.
std::string readRequest(int client, const std::atomic<bool>& stopping) {
    std::string data;
    char buffer[8192];
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    int silentPolls = 0;
    // Polling every 50 ms lets a stop end the read promptly, and 100 silent polls in a row give up
    // after 5 s.
    while (data.size() < 16 * 1024 * 1024 && !stopping) {
        pollfd p{client, POLLIN, 0};
        int ready = ::poll(&p, 1, 50);
        if (ready < 0 || (ready == 0 && ++silentPolls >= 100)) break;
        if (ready == 0) continue;
        silentPolls = 0;
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<size_t>(n));
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            auto at = data.find("Content-Length:");
            if (at == std::string::npos) at = data.find("content-length:");
            // The header names are matched in only the two spellings shown.
            wanted = at != std::string::npos && at < headEnd ? std::stoul(data.substr(at + 15)) : 0;
        }
        // headEnd points at the blank line, so the body starts at headEnd + 4. For example, with
        // headEnd 116 and a Content-Length of 30, reading stops once 150 bytes are in.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
    }
    return data;
}

// "GET /api/x?y HTTP/1.1" yields "/api/x?y", keeping the query, and a request without a second
// space yields "/".
std::string requestPath(const std::string& request) {
    auto start = request.find(' ');
    auto end = start == std::string::npos ? start : request.find(' ', start + 1);
    return end == std::string::npos ? "/" : request.substr(start + 1, end - start - 1);
}

std::string head(const std::string& status, size_t length, const std::string& extra = "Connection: close\r\n") {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           std::to_string(length) + "\r\n" + extra + "\r\n";
}

}  // namespace

FaultServer::FaultServer(Fault fault, std::string redirectBase) : fault_(fault), redirectBase_(std::move(redirectBase)) {
    listener_ = listenOnLoopback(port_);
    if (listener_ >= 0) acceptor_ = std::thread([this] { acceptLoop(); });
}

FaultServer::~FaultServer() { stop(); }

void FaultServer::stop() {
    // exchange makes any second call, such as the destructor's call after an explicit stop, a
    // no-op.
    if (stopping_.exchange(true)) return;
    // The acceptor is joined first so no connection thread is added after the swap below.
    if (acceptor_.joinable()) acceptor_.join();
    if (listener_ >= 0) ::close(listener_);
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }
    // The joins happen outside the lock because serving threads take mutex_ in record.
    for (auto& t : connections) t.join();
}

std::vector<FaultServer::Arrival> FaultServer::arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

void FaultServer::record(const std::string& request, int onConnection) {
    auto space = request.find(' ');
    if (space == std::string::npos) return;  // a connection closed before it asked anything
    std::lock_guard lock(mutex_);
    std::string path = requestPath(request);
    arrivals_.push_back({request.substr(0, space), path.substr(0, path.find('?')), onConnection});
}

// The port is released as soon as it is found, so connecting to it is refused unless something
// binds it again.
int FaultServer::closedPort() {
    int port = 0;
    int fd = listenOnLoopback(port);
    if (fd >= 0) ::close(fd);
    return port;
}

void FaultServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, client] {
            serve(client);
            ::close(client);
        });
    }
}

bool FaultServer::sendAll(int client, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size() && !stopping_) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
        ssize_t n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return sent == data.size();
}

void FaultServer::serve(int client) {
    std::string request = readRequest(client, stopping_);
    record(request, 1);
    const std::string good = R"({"code":"1","msg":"ok","data":{}})";
    switch (fault_) {
    case Fault::ResetMidBody: {
        // The head announces 4096 bytes but only 10 are sent, so the body is cut short.
        sendAll(client, head("200 OK", 4096) + good.substr(0, 10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        linger reset{1, 0};  // close with RST instead of FIN
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        break;
    }
    case Fault::Trickle: {
        if (!sendAll(client, head("200 OK", 100000) + "{\"code\":\"1\",\"msg\":\"")) break;
        while (!stopping_ && sendAll(client, "a")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        break;
    }
    case Fault::HugeBody: {
        std::string open = R"({"code":"1","msg":")", close = "\"}";
        if (!sendAll(client, head("200 OK", kHugeBody) + open)) break;
        std::string chunk(64 * 1024, 'a');
        // The filler is sized so that the opening 19 bytes, the filler and the closing 2 bytes add
        // up to exactly kHugeBody.
        size_t left = kHugeBody - open.size() - close.size();
        while (left > 0 && !stopping_) {
            size_t n = std::min(left, chunk.size());
            if (!sendAll(client, chunk.substr(0, n))) return;
            left -= n;
        }
        sendAll(client, close);
        break;
    }
    case Fault::RedirectAway:
        // The Location keeps the request's path and query and swaps only the host part.
        sendAll(client, head("302 Found", 0, "Connection: close\r\nLocation: " + redirectBase_ + requestPath(request) + "\r\n"));
        break;
    case Fault::InvalidUtf8: {
        std::string body = "{\"code\":\"1\",\"msg\":\"\xff\xfe\xc3\x28\",\"data\":{}}";
        sendAll(client, head("200 OK", body.size()) + body);
        break;
    }
    case Fault::DropSecondRequest: {
        const std::string answer = R"({"retvalue":0,"msg":"ok","data":{}})";
        // The empty extra header omits "Connection: close", so HTTP/1.1 keeps the connection open
        // by default; an empty request means the client sent nothing.
        if (request.empty() || !sendAll(client, head("200 OK", answer.size(), "") + answer)) break;
        // The second request is recorded as place 2, and returning closes the connection without
        // an answer.
        record(readRequest(client, stopping_), 2);
        break;
    }
    }
}
