#pragma once
#include "backend/BackendModule.h"

#include <filesystem>
#include <string>
#include <vector>

// The demo back end the phone runs when given no back-end address: the module
// libmorvela-backend.so, opened when a back end starts rather than linked in. Linked in, its
// HTTP server, TLS, SQLite and QR-code libraries were mapped and relocated at every start of
// the simulator, a run against another back end included. The back end runs on its own
// threads; its clock is the platform clock (manual or real) and its log lines (SMS codes
// among them) reach base::Log. Start and stop from one thread.
class EmbeddedBackend {
public:
    static constexpr const char* fileName = "libmorvela-backend.so";
    // Where the module is looked for, in order: beside the executable, then where the build
    // wrote it (for the tests and benches in folders of their own).
    static std::vector<std::filesystem::path> defaultModulePaths();

    explicit EmbeddedBackend(std::vector<std::filesystem::path> modulePaths = defaultModulePaths());
    ~EmbeddedBackend();  // stops it
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    // Opens the module, then the database at dbPath (created and seeded when new), and listens
    // on a free port of 127.0.0.1. False with error() when the module cannot be opened (missing,
    // no library, lacking an entry point) or the back end cannot start.
    bool start(const std::string& dbPath);
    // Its threads joined; the module stays open for the process.
    void stop();
    bool isRunning() const { return backend_ != nullptr; }

    const std::string& baseURL() const { return baseURL_; }
    const std::string& error() const { return error_; }

private:
    struct Module {
#define MORVELA_BACKEND_MEMBER(name) decltype(&::morvela_backend_##name) name = nullptr;
        MORVELA_BACKEND_FUNCTIONS(MORVELA_BACKEND_MEMBER)
#undef MORVELA_BACKEND_MEMBER
    };
    bool open();

    std::vector<std::filesystem::path> modulePaths_;
    Module module_;
    MorvelaBackend* backend_ = nullptr;
    std::string baseURL_;
    std::string error_;
};
