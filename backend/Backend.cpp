#include "backend/Backend.h"

#include "backend/AccountEndpoints.h"
#include "backend/ChargeEndpoints.h"
#include "backend/BackendContext.h"
#include "backend/BackendSchema.h"
#include "backend/Database.h"
#include "backend/DemoSeed.h"
#include "backend/ImageEndpoints.h"
#include "backend/ImageStore.h"
#include "backend/OrderEndpoints.h"
#include "backend/MapCloudEndpoints.h"
#include "backend/MapPointStore.h"
#include "backend/NoticeEndpoints.h"
#include "backend/PageEndpoints.h"
#include "backend/Reply.h"
#include "backend/RequestLimits.h"
#include "backend/ShopEndpoints.h"
#include "backend/ShopUpload.h"
#include "backend/SmsCodeStore.h"
#include "backend/SpreadEndpoints.h"
#include "backend/StoreEndpoints.h"
#include "backend/WalletEndpoints.h"
#include "backend/WorkerPool.h"

#include "platform/base/Log.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

// Every module's routes hold this one context, so the context must outlive the server; stop() and
// the failure paths of start() release it only after the server is gone.
void installEndpoints(httplib::Server& server, BackendContext& ctx) {
    AccountEndpoints::install(server, ctx);
    ShopEndpoints::install(server, ctx);
    OrderEndpoints::install(server, ctx);
    ImageEndpoints::install(server, ctx);
    NoticeEndpoints::install(server, ctx);
    MapCloudEndpoints::install(server, ctx);
    StoreEndpoints::install(server, ctx);
    PageEndpoints::install(server, ctx);
    WalletEndpoints::install(server, ctx);
    ChargeEndpoints::install(server, ctx);
    SpreadEndpoints::install(server, ctx);
}

}  // namespace

Backend::Backend() : Backend(BackendConfig::fromBundle()) {}

Backend::Backend(BackendConfig config) : config_(std::move(config)) {}

Backend::~Backend() { stop(); }

bool Backend::start(const std::string& dbPath, int port) {
    // A second start while running succeeds without opening dbPath or binding port, so the server
    // keeps its first database and port.
    if (server_) return true;
    error_.clear();
    try {
        db_ = std::make_unique<Database>(dbPath);
        BackendSchema::create(*db_);
        ctx_ = std::make_unique<BackendContext>(*db_, config_);
        DemoSeed::seed(*db_, ctx_->now(), ctx_->zone());
        // Logs only when at least one picture was removed.
        if (int swept = ImageStore::sweepOrphans(*db_))
            base::Log::format("[morvela-backend] %d pictures without an owner removed", swept);
    } catch (const std::exception& e) {
        error_ = e.what();
        // The context holds a reference to the database, so it is released first.
        ctx_.reset();
        db_.reset();
        return false;
    }

    auto server = std::make_unique<httplib::Server>();
    // The library's default, SO_REUSEPORT, would let a second back end share a busy port.
    server->set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Each request's own limit is checked from its headers before its body is read, also when
    // the client waits for a go-ahead; the library's, for every request, is the largest of them.
    server->set_payload_max_length(ShopUpload::kMaxBody);
    // Returning Unhandled lets routing go on; Handled answers with whatever admit wrote into res,
    // and the body is never read.
    server->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        return RequestLimits::admit(req, res) ? httplib::Server::HandlerResponse::Unhandled
                                              : httplib::Server::HandlerResponse::Handled;
    });
    server->set_expect_100_continue_handler([](const httplib::Request& req, httplib::Response& res) {
        // 100 tells the client to send its body; otherwise the status admit left in res is
        // answered at once, before the client uploads.
        return RequestLimits::admit(req, res) ? 100 : res.status;
    });
    // One request a connection: a worker waiting on an idle kept-alive connection holds stop()
    // for the whole keep-alive time, so every end of the simulator would wait that long.
    server->set_keep_alive_max_count(1);
    auto seconds = [](double s) { return std::chrono::duration<double>(s); };
    server->set_read_timeout(seconds(config_.readTimeout));
    server->set_write_timeout(seconds(config_.writeTimeout));
    // The library takes whole seconds, at least one: 2.5 becomes 2 and 0.3 becomes 1.
    server->set_keep_alive_timeout(static_cast<time_t>(std::max(1.0, config_.keepAliveTimeout)));
    // The library calls this factory for its task queue and owns the WorkerPool it returns.
    server->new_task_queue = [workers = config_.maxWorkers] { return new WorkerPool(workers); };
    server->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        // Rethrowing is the only way to read the message; exceptions not derived from
        // std::exception are logged as unknown.
        std::string what = "unknown";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        base::Log::format("[morvela-backend] %@ %@ failed: %@", req.method, req.path, what);
        Reply::fail(res, "服务器繁忙,请稍后再试");
        // Set after the envelope is written, so the client gets a 500 with the usual failure body.
        res.status = 500;
    });
    // Method, path and status only: bodies carry passwords and tokens.
    server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        base::Log::format("[morvela-backend] %@ %@ %d", req.method, req.path, res.status);
    });
    installEndpoints(*server, *ctx_);

    // For port 0 the library picks a free port and returns it, or -1; a fixed port is kept if
    // binding works, else -1. Either failure reaches the check below as a value of 0 or less.
    port_ = port == 0 ? server->bind_to_any_port("127.0.0.1") : (server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        error_ = "cannot listen on 127.0.0.1:" + std::to_string(port);
        port_ = 0;
        ctx_.reset();
        db_.reset();
        return false;
    }
    server_ = std::move(server);
    // The thread gets the raw server pointer; server_ keeps owning it until stop() has joined the
    // thread.
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() only ends a server that is already running, so wait until it is.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    base::Log::format("[morvela-backend] listening on %@", baseURL());
    return true;
}

void Backend::stop() {
    if (!server_) return;
    // The server must stop before the join, or listen_after_bind never returns; the context and
    // database go only after both, because handlers may still be using them.
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    ctx_.reset();
    db_.reset();
    port_ = 0;
}

// Reads port 0 when the back end is not running.
std::string Backend::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

void Backend::setStoreRelease(const std::string& version, const std::string& releaseNotes) {
    // Throws std::logic_error when the back end is not running.
    context().setStoreRelease({version, releaseNotes});
}

std::optional<std::string> Backend::pendingSmsCode(const std::string& phone) {
    // The stored code is returned whether or not it has expired; expiry is checked only when a
    // code is consumed.
    auto code = SmsCodeStore::find(database(), phone);
    if (!code) return std::nullopt;
    return code->code;
}

std::optional<base::Json> Backend::mapPoint(const std::string& shopCode) {
    return MapPointStore::find(database(), shopCode);
}

Database& Backend::database() {
    if (!db_) throw std::logic_error("the back end is not running");
    return *db_;
}

BackendContext& Backend::context() {
    if (!ctx_) throw std::logic_error("the back end is not running");
    return *ctx_;
}

// The same routes start() installs, for a server and context the caller owns.
void Backend::installRoutes(httplib::Server& server, BackendContext& ctx) { installEndpoints(server, ctx); }
