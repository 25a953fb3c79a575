/*
 * Wraps Backend behind C entry points. Create sends the module's log to the host's callback and
 * loads the host's settings as the bundle's info dictionary. It then builds the config with the
 * host's clock. Start opens and listens, then keeps the address or the failure text inside the
 * handle, so the pointers that base_url and error return outlive their call. Exceptions are caught
 * and become a null, a 0 or stored text.
 */
#include "backend/BackendModule.h"

#include "backend/Backend.h"

#include "platform/base/Bundle.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string>

struct MorvelaBackend {
    Backend backend;
    std::string baseURL;
    std::string error;

    explicit MorvelaBackend(BackendConfig config) : backend(std::move(config)) {}
};

namespace {

// Read by the log sink on any thread; each create replaces it, so lines reach the callback of the
// latest host.
std::atomic<void (*)(const char*, size_t)> hostLog{nullptr};

// This copy of the log reaches the host's alone: no console, no file of its own.
void joinHostLog() {
    // Runs once per loaded module even when create is called again; later calls only swap hostLog.
    static const bool joined = [] {
        base::Log::setConsole(false);
        base::Log::addSink([](const std::string& line) {
            if (auto log = hostLog.load()) log(line.data(), line.size());
        });
        return true;
    }();
    (void)joined;
}

std::string describe(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Through the host's log, where its error finds the reason.
MorvelaBackend* refuse(const char* why) noexcept {
    try {
        base::Log::write(std::string("[morvela-backend] no back end made: ") + why);
    } catch (...) {
    }
    return nullptr;
}

}  // namespace

MorvelaBackend* morvela_backend_create(const MorvelaBackendHost* host) {
    if (!host || !host->wallTime || !host->log) return nullptr;
    try {
        hostLog = host->log;
        joinHostLog();
        // A null bundleInfo counts as an empty object.
        auto info = base::JsonText::parseObject(host->bundleInfo ? host->bundleInfo : "{}");
        if (!info) return refuse("the settings are no JSON object");
        // Set before BackendConfig::fromBundle builds the configuration below.
        base::Bundle::main().setInfoDictionary(std::move(*info));
        BackendConfig config = BackendConfig::fromBundle();
        config.now = host->wallTime;
        return new MorvelaBackend(std::move(config));
    } catch (...) {
        return refuse(describe(std::current_exception()).c_str());
    }
}

int morvela_backend_start(MorvelaBackend* backend, const char* dbPath, int port) {
    if (!backend || !dbPath) return 0;
    try {
        if (!backend->backend.start(dbPath, port)) {
            backend->error = backend->backend.error();
            return 0;
        }
        backend->baseURL = backend->backend.baseURL();
        return 1;
    } catch (...) {
        backend->error = describe(std::current_exception());
        return 0;
    }
}

const char* morvela_backend_base_url(MorvelaBackend* backend) { return backend ? backend->baseURL.c_str() : ""; }

const char* morvela_backend_error(MorvelaBackend* backend) { return backend ? backend->error.c_str() : ""; }

void morvela_backend_destroy(MorvelaBackend* backend) { delete backend; }
