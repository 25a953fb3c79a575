/*
 * Wraps a cpp-httplib server, with TLS and a throw-away certificate when Https is chosen, bound to
 * a free loopback port. Its accept loop runs on a background thread. Each request of the six
 * routed methods is copied into a Request and recorded under mutex_. It may then wait while its
 * path is held, gets its handler by exact method and path or from the fallback, waits out the
 * reply's delay, and is sent whole or streamed. The single condition variable changed_ wakes held
 * requests, delays, stalled streams and test waiters on each new request, on release and on stop.
 * Once stopping_ is set, each pending wait ends in a 503 or an aborted stream.
 */
#include "tests/support/StubServer.h"

#include "tests/support/SelfSignedCertificate.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Returns the value of one hex digit, or -1 for any other character.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: "+" is a blank, "%XX" a byte; a broken escape stays as written.
std::string decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

StubServer::Fields decodePairs(std::string_view text) {
    StubServer::Fields fields;
    size_t start = 0;
    // Splits the text on '&', and each pair on its first '='. For example, "a=1&b&&c=x=y" gives
    // (a,1), (b,"") and (c,"x=y"); the empty piece between "&&" is skipped.
    while (!text.empty() && start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            if (eq == std::string_view::npos) {
                fields.emplace_back(decode(pair), "");
            } else {
                fields.emplace_back(decode(pair.substr(0, eq)), decode(pair.substr(eq + 1)));
            }
        }
        // After the last piece, end equals the size, so start passes it and the loop ends.
        start = end + 1;
    }
    return fields;
}

std::string joinPath(const std::string& base, const std::string& path) {
    // baseURL never ends in '/', so adding one only when the path lacks it leaves exactly one
    // slash.
    if (path.empty()) return base;
    return path.front() == '/' ? base + path : base + "/" + path;
}

}  // namespace

std::string StubServer::Request::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        // The comparison ignores case, and the first match wins when a header appears more than
        // once.
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return "";
}

std::optional<std::string> StubServer::Request::field(const std::string& name) const {
    // Form fields shadow query items that have the same name, and within each list the first
    // occurrence wins.
    for (const auto& [key, value] : form) {
        if (key == name) return value;
    }
    for (const auto& [key, value] : queryItems) {
        if (key == name) return value;
    }
    return std::nullopt;
}

const StubServer::Part* StubServer::Request::part(const std::string& name) const {
    for (const auto& p : parts) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

std::vector<std::string> StubServer::Request::formNames() const {
    std::vector<std::string> names;
    for (const auto& [key, value] : form) names.push_back(key);
    return names;
}

StubServer::Reply StubServer::Reply::json(const base::Json& value, int status) {
    Reply reply;
    reply.status = status;
    reply.body = value.dump();
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

StubServer::Reply StubServer::Reply::text(std::string body, int status, std::string contentType) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

StubServer::Reply StubServer::Reply::empty(int status) {
    Reply reply;
    reply.status = status;
    return reply;
}

// If the certificate or server cannot be set up, the constructor returns with port_ at 0.
// isRunning() is then false, and no thread is started.
StubServer::StubServer(Scheme scheme) : https_(scheme == Scheme::Https) {
    if (https_) {
        certificate_ = std::make_unique<SelfSignedCertificate>();
        if (!certificate_->isValid()) return;
        server_ = std::make_unique<httplib::SSLServer>(certificate_->certPath().c_str(),
                                                       certificate_->keyPath().c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    if (!server_->is_valid()) return;
    server_->set_keep_alive_max_count(1);

    // GET and OPTIONS arrive with their body already read. The query is cut from the raw target,
    // so it stays undecoded while path is httplib's path.
    auto plain = [this](const httplib::Request& req, httplib::Response& res) {
        Request request;
        request.body = req.body;
        request.method = req.method;
        request.path = req.path;
        size_t mark = req.target.find('?');
        if (mark != std::string::npos) request.query = req.target.substr(mark + 1);
        for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
        handle(std::move(request), &res);
    };
    // Methods that carry a body read it through the content reader. Multipart data is split into
    // parts, and any other body is accumulated into body.
    auto reading = [this](const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& reader) {
        Request request;
        request.method = req.method;
        request.path = req.path;
        size_t mark = req.target.find('?');
        if (mark != std::string::npos) request.query = req.target.substr(mark + 1);
        for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
        if (req.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& part) {
                    request.parts.push_back({part.name, part.filename, part.content_type, ""});
                    return true;
                },
                [&](const char* data, size_t length) {
                    // Each piece of data is appended to the part whose header came last. Data
                    // arriving before any part header is dropped.
                    if (!request.parts.empty()) request.parts.back().data.append(data, length);
                    return true;
                });
        } else {
            reader([&](const char* data, size_t length) {
                request.body.append(data, length);
                return true;
            });
        }
        handle(std::move(request), &res);
    };
    server_->Get(".*", plain);
    server_->Options(".*", plain);
    server_->Post(".*", reading);
    server_->Put(".*", reading);
    server_->Patch(".*", reading);
    server_->Delete(".*", reading);

    // The server listens on loopback only. A failed bind is normalised to port 0, which means not
    // running.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        port_ = 0;
        return;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so wait for it here.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

StubServer::~StubServer() { stop(); }

// stopping_ is set and every waiter is woken before server_->stop() and the join. This lets
// handlers blocked on a hold, a delay or a stalled stream return instead of keeping the join
// waiting.
void StubServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string StubServer::baseURL() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string StubServer::url(const std::string& path) const { return joinPath(baseURL(), path); }

// Returns an empty string for a plain HTTP server.
std::string StubServer::caFile() const { return certificate_ ? certificate_->certPath().string() : ""; }

void StubServer::on(const std::string& method, const std::string& path, Reply reply) {
    // The reply is captured by value, so each matching request is answered with a copy of the same
    // reply.
    on(method, path, [reply](const Request&) { return reply; });
}

void StubServer::on(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    // Replaces any handler already set for the same method and path.
    routes_[{method, path}] = std::move(handler);
}

void StubServer::setFallback(Handler handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

void StubServer::hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.insert(path);
}

void StubServer::release(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        // An empty path clears every hold. Releasing a path that was never held changes nothing
        // but still wakes waiters.
        if (path.empty())
            held_.clear();
        else
            held_.erase(path);
    }
    changed_.notify_all();
}

void StubServer::handle(Request request, void* response) {
    auto& res = *static_cast<httplib::Response*>(response);
    request.queryItems = decodePairs(request.query);
    // The type is matched as a prefix, so "application/x-www-form-urlencoded; charset=utf-8" still
    // has its body decoded into form. Any other type leaves form empty.
    if (request.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        request.form = decodePairs(request.body);
    }
    {
        std::lock_guard lock(mutex_);
        // The request is recorded before any hold or delay, so tests can see a request whose
        // answer is still held back.
        requests_.push_back(request);
    }
    changed_.notify_all();

    {
        std::unique_lock lock(mutex_);
        // Waits while the request's path is held. A stop during this wait answers 503 without
        // calling any handler.
        changed_.wait(lock, [&] { return stopping_ || !held_.count(request.path); });
        if (stopping_) {
            res.status = 503;
            return;
        }
    }
    // The handler runs without mutex_ held, so it can call on(), requests() or other locking
    // members without deadlocking.
    Reply reply = replyFor(request);
    if (reply.delay > 0) {
        std::unique_lock lock(mutex_);
        // wait_for returns true only if stopping_ became true. Once the full delay passes it
        // returns false, and the reply is sent.
        if (changed_.wait_for(lock, std::chrono::duration<double>(reply.delay), [this] { return stopping_; })) {
            res.status = 503;
            return;
        }
    }
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    // A stalled reply is streamed even when it is not chunked, so the announced length is the full
    // body while fewer bytes arrive.
    if (reply.chunked || reply.stallAfter)
        stream(reply, response);
    else
        res.set_content(reply.body, reply.contentType);
}

void StubServer::stream(const Reply& reply, void* response) {
    auto& res = *static_cast<httplib::Response*>(response);
    // The body is shared among the provider copies, which httplib calls after this function and
    // the Reply are gone.
    auto body = std::make_shared<const std::string>(reply.body);
    // Sets how many bytes go out. For example, a 10-byte body with stallAfter 4 gives 4, and an
    // unset or larger stallAfter gives 10.
    size_t sendable = std::min(body->size(), reply.stallAfter.value_or(body->size()));
    auto next = [this, body, sendable](size_t offset, httplib::DataSink& sink) {
        // Once every sendable byte is out, the provider blocks until stop and then returns false,
        // which aborts the response. A stall of 0 blocks on the first call.
        if (offset >= sendable) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_; });
            return false;
        }
        // Sends at most 64 KiB per call. httplib calls again with the offset moved past what was
        // written.
        return sink.write(body->data() + offset, std::min<size_t>(64 * 1024, sendable - offset));
    };
    if (reply.chunked) {
        // The whole body is followed by done(). A stall below the size blocks inside next first,
        // so done() is never reached.
        res.set_chunked_content_provider(reply.contentType, [next, body](size_t offset, httplib::DataSink& sink) {
            if (offset < body->size()) return next(offset, sink);
            sink.done();
            return true;
        });
    } else {
        // Content-Length states the full body size even though only the sendable bytes follow.
        res.set_content_provider(body->size(), reply.contentType,
                                 [next](size_t offset, size_t, httplib::DataSink& sink) { return next(offset, sink); });
    }
}

StubServer::Reply StubServer::replyFor(const Request& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto it = routes_.find({request.method, request.path});
        if (it != routes_.end()) {
            handler = it->second;
        } else if (fallback_) {
            handler = fallback_;
        }
    }
    // A request with no route and no fallback gets 404.
    if (!handler) return Reply::text("not found", 404);
    // A std::exception from a handler becomes a 500 carrying its message. Other thrown types are
    // not caught here.
    try {
        return handler(request);
    } catch (const std::exception& e) {
        return Reply::text(std::string("stub handler failed: ") + e.what(), 500);
    }
}

std::vector<StubServer::Request> StubServer::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it while server threads keep appending.
    return requests_;
}

std::vector<StubServer::Request> StubServer::requestsTo(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> matching;
    for (const auto& request : requests_) {
        if (request.path == path) matching.push_back(request);
    }
    return matching;
}

std::optional<StubServer::Request> StubServer::lastRequest(const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        // An empty path returns the latest request to any path.
        if (path.empty() || it->path == path) return *it;
    }
    return std::nullopt;
}

size_t StubServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool StubServer::waitForRequests(size_t count, double seconds) const {
    std::unique_lock lock(mutex_);
    // Counts every request recorded since the last clearRequests(), not only new ones, and returns
    // false on timeout. handle() notifies after each append, which wakes this wait.
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return requests_.size() >= count; });
}

void StubServer::clearRequests() {
    std::lock_guard lock(mutex_);
    // Clearing the record leaves held or delayed requests waiting as before.
    requests_.clear();
}
