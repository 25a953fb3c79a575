#pragma once
#include "backend/BackendConfig.h"

#include "platform/base/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}
class BackendContext;
class Database;

// The demo back end: an HTTP server on 127.0.0.1 over a SQLite file, serving every endpoint
// the app calls. Runs on its own threads; start and stop from one thread.
class Backend {
public:
    Backend();  // settings from the app bundle
    explicit Backend(BackendConfig config);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Opens (or creates and seeds) the database and listens on port (0: a free one).
    // False with error() when the database or the port cannot be opened.
    bool start(const std::string& dbPath, int port = 0);
    void stop();
    // Every endpoint on a server of the caller's (the fuzz target serves requests from memory).
    static void installRoutes(httplib::Server& server, BackendContext& ctx);
    bool isRunning() const { return server_ != nullptr; }
    const std::string& error() const { return error_; }

    int port() const { return port_; }
    std::string baseURL() const;

    // What the store lookup answers from now on.
    void setStoreRelease(const std::string& version, const std::string& releaseNotes);
    // The SMS code waiting for a number (the demo has no SMS gateway).
    std::optional<std::string> pendingSmsCode(const std::string& phone);
    // A map-cloud point's stored fields.
    std::optional<base::Json> mapPoint(const std::string& shopCode);

    // Running only; for seeds and checks in tests.
    Database& database();
    BackendContext& context();

private:
    BackendConfig config_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<BackendContext> ctx_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::string error_;
};
