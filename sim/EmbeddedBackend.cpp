#include "sim/EmbeddedBackend.h"

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"

#include <algorithm>

namespace {

double hostWallTime() { return base::Clock::shared().wallTime(); }

void hostLog(const char* line, size_t length) { base::Log::write(std::string(line, length)); }

}  // namespace

std::vector<std::filesystem::path> EmbeddedBackend::defaultModulePaths() {
    std::vector<std::filesystem::path> paths;
    if (auto dir = base::Bundle::executableDir(); !dir.empty()) paths.push_back(dir / fileName);
#ifdef MORVELA_BACKEND_MODULE
    const std::filesystem::path built = MORVELA_BACKEND_MODULE;
    if (std::find(paths.begin(), paths.end(), built) == paths.end()) paths.push_back(built);
#endif
    return paths;
}

EmbeddedBackend::EmbeddedBackend(std::vector<std::filesystem::path> modulePaths) : modulePaths_(std::move(modulePaths)) {}

EmbeddedBackend::~EmbeddedBackend() { stop(); }

bool EmbeddedBackend::open() {
    if (module_.create) return true;
    std::string tried;
    for (const auto& path : modulePaths_) {
        base::SharedLibrary library(path.c_str());
        if (!library.ok()) {
            tried += (tried.empty() ? "" : "; ") + library.error();
            continue;
        }
        Module found;
#define MORVELA_BACKEND_RESOLVE(name) library.resolve("morvela_backend_" #name, found.name);
        MORVELA_BACKEND_FUNCTIONS(MORVELA_BACKEND_RESOLVE)
#undef MORVELA_BACKEND_RESOLVE
        if (!library.ok()) {
            error_ = "the back-end module is not usable: " + library.error();
            return false;
        }
        module_ = found;
        return true;
    }
    error_ = std::string("cannot open the back-end module ") + fileName + (tried.empty() ? "" : ": " + tried);
    return false;
}

bool EmbeddedBackend::start(const std::string& dbPath) {
    if (backend_) return true;
    error_.clear();
    if (!open()) return false;
    const std::string bundleInfo = 
        base::Bundle::main().infoDictionary().dump(-1, ' ', false, base::Json::error_handler_t::replace);
    const MorvelaBackendHost host{&hostWallTime, &hostLog, bundleInfo.c_str()};
    backend_ = module_.create(&host);
    if (!backend_) {
        error_ = "the back-end module made no back end";
        return false;
    }
    if (!module_.start(backend_, dbPath.c_str(), 0)) {
        error_ = module_.error(backend_);
        stop();
        return false;
    }
    baseURL_ = module_.base_url(backend_);
    return true;
}

void EmbeddedBackend::stop() {
    if (!backend_) return;
    module_.destroy(backend_);
    backend_ = nullptr;
    baseURL_.clear();
}
