#include "BackendFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A raw connection to the back end on 127.0.0.1; -1 when it failed.
int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendText(int fd, std::string_view text) { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// True when the server closed the connection within `seconds`.
bool closedWithin(int fd, double seconds) {
    auto start = Clock::now();
    while (millisSince(start) < seconds * 1000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char buffer[256];
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
        }
    }
    return false;
}

}  // namespace

class SlowClientTest : public BackendFixture {
protected:
    void restartWith(const BackendConfig& changed) {
        client.reset();
        backend = std::make_unique<Backend>(changed);
        ASSERT_TRUE(backend->start(dbPath(), 0)) << backend->error();
        client = std::make_unique<httplib::Client>("127.0.0.1", backend->port());
    }
};

// Clients that send their headers a byte at a time each hold a connection; they must not hold
// up everybody else.
TEST_F(SlowClientTest, TwentyHeaderTricklersLeaveRoomForOthers) {
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        int fd = connectTo(backend->port());
        ASSERT_GE(fd, 0);
        sendText(fd, "POST /api/Login HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        slow.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread trickler([&] {
        auto start = Clock::now();
        while (!done && millisSince(start) < 10000) {
            for (int fd : slow) sendText(fd, "X");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // all of them taken in by now

    std::vector<double> waits;
    for (int i = 0; i < 10; ++i) {
        auto start = Clock::now();
        auto answer = post("/api/RomverToken", {{"token", "none"}});
        waits.push_back(millisSince(start));
        EXPECT_EQ(answer["msg"], "登录失效,请重新登录!") << i;
    }
    done = true;
    trickler.join();
    for (int fd : slow) ::close(fd);
    for (size_t i = 0; i < waits.size(); ++i) EXPECT_LT(waits[i], 100) << "request " << i;
}

// A connection that goes quiet is closed and its worker freed: before the first request after
// the keep-alive limit, in the middle of one after the read limit.
TEST_F(SlowClientTest, QuietConnectionsAreClosed) {
    BackendConfig changed = config;
    changed.readTimeout = 0.3;
    changed.keepAliveTimeout = 1;
    restartWith(changed);
    struct Case {
        const char* what;
        const char* sent;
    } cases[] = {{"silent from the start", ""}, {"stops in the headers", "POST /api/Login HTTP/1.1\r\nHost: 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int fd = connectTo(backend->port());
        ASSERT_GE(fd, 0);
        sendText(fd, c.sent);
        EXPECT_TRUE(closedWithin(fd, 3));
        ::close(fd);
    }
    EXPECT_EQ(post("/api/RomverToken", {{"token", "none"}})["retvalue"], -1);
}
