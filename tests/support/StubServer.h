#pragma once
#include "platform/base/Json.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}
class SelfSignedCertificate;

// A programmable HTTP(S) server on 127.0.0.1 (a free port), on its own threads. Tests set an
// answer per method and path and read back every request it received. Handlers run on the
// server's threads. Each connection serves one request (no keep-alive), so stopping is quick.
class StubServer {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string data;
    };

    struct Request {
        std::string method;
        std::string path;   // decoded, without the query
        std::string query;  // raw, without "?"
        Fields queryItems;  // decoded, in wire order
        Fields headers;
        std::string body;   // raw; empty for multipart (see parts)
        Fields form;        // decoded urlencoded body fields, in wire order
        std::vector<Part> parts;  // multipart parts, in wire order

        std::string header(const std::string& name) const;  // case-insensitive; "" when missing
        std::optional<std::string> field(const std::string& name) const;  // form, then query
        const Part* part(const std::string& name) const;
        std::vector<std::string> formNames() const;
    };

    struct Reply {
        int status = 200;
        Fields headers;
        std::string body;
        std::string contentType = "text/plain; charset=utf-8";
        double delay = 0;  // real seconds before answering
        bool chunked = false;  // the body in chunks, without a Content-Length
        // Only the body's first this many bytes go out; the answer then hangs, unfinished, until
        // the server stops (a body that never ends).
        std::optional<size_t> stallAfter;

        static Reply json(const base::Json& value, int status = 200);
        static Reply text(std::string body, int status = 200, std::string contentType = "text/plain; charset=utf-8");
        static Reply empty(int status = 200);
        Reply& after(double seconds) {
            delay = seconds;
            return *this;
        }
        Reply& inChunks() {
            chunked = true;
            return *this;
        }
        Reply& stallingAfter(size_t bytes) {
            stallAfter = bytes;
            return *this;
        }
    };

    using Handler = std::function<Reply(const Request&)>;

    enum class Scheme { Http, Https };
    explicit StubServer(Scheme scheme = Scheme::Http);
    ~StubServer();
    StubServer(const StubServer&) = delete;
    StubServer& operator=(const StubServer&) = delete;

    bool isRunning() const { return port_ > 0; }
    int port() const { return port_; }
    std::string baseURL() const;                      // "http://127.0.0.1:<port>" (https for Https)
    std::string url(const std::string& path) const;  // base + path with exactly one "/"
    // Https only: the server's self-signed certificate, usable as a CA file.
    std::string caFile() const;

    // Method is "GET", "POST", ...; the path is matched exactly (no query). The latest wins.
    void on(const std::string& method, const std::string& path, Reply reply);
    void on(const std::string& method, const std::string& path, Handler handler);
    // For requests no route matches (default: 404 "not found").
    void setFallback(Handler handler);
    // Holds the answers to requests on `path` (they still arrive and are recorded) until
    // release(path); release() without a path lets every held answer go.
    void hold(const std::string& path);
    void release(const std::string& path = {});

    std::vector<Request> requests() const;
    std::vector<Request> requestsTo(const std::string& path) const;
    std::optional<Request> lastRequest(const std::string& path = "") const;
    size_t requestCount() const;
    // Waits (real time) until at least `count` requests have arrived.
    bool waitForRequests(size_t count, double seconds) const;
    void clearRequests();

    void stop();

private:
    void handle(Request request, void* response);
    void stream(const Reply& reply, void* response);
    Reply replyFor(const Request& request);

    std::unique_ptr<SelfSignedCertificate> certificate_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool https_ = false;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::set<std::string> held_;
    Handler fallback_;
    std::vector<Request> requests_;
};
