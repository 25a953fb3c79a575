/*
 * Loads the back-end module on first use and drives one back end through create, start and
 * destroy. open() fills the function table module_ once and keeps it for every later start.
 * start() hands the module the host callbacks and the bundle's info dictionary as JSON, and
 * captures what the module logs while creating so that a refusal has a reason. stop() destroys the
 * back end and clears the URL; the destructor and a failed start both go through it.
 */
#include "sim/EmbeddedBackend.h"

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"

namespace {

double hostWallTime() { return base::Clock::shared().wallTime(); }

// What the module logs while making a back end on this thread: a refusal names its reason.
thread_local std::string* createLog = nullptr;

// Every line goes to base::Log. While a create runs on this thread, each line also overwrites
// *createLog, so a refusal keeps only the last line logged, not all of them.
void hostLog(const char* line, size_t length) {
    std::string text(line, length);
    if (createLog) *createLog = text;
    base::Log::write(std::move(text));
}

}  // namespace

std::vector<std::filesystem::path> EmbeddedBackend::defaultModulePaths() {
#ifdef MORVELA_BACKEND_MODULE
    return base::SharedLibrary::modulePlaces(fileName, MORVELA_BACKEND_MODULE);
#else
    return base::SharedLibrary::modulePlaces(fileName, nullptr);
#endif
}

EmbeddedBackend::EmbeddedBackend(std::vector<std::filesystem::path> modulePaths) : modulePaths_(std::move(modulePaths)) {}

EmbeddedBackend::~EmbeddedBackend() { stop(); }

bool EmbeddedBackend::open() {
    // A resolved create pointer means the module is already open, so the paths are not searched
    // again.
    if (module_.create) return true;
    std::string why;
    // Each function named in MORVELA_BACKEND_FUNCTIONS is resolved as morvela_backend_<name> into
    // the table member of the same name.
    auto found = base::SharedLibrary::openFirst<Module>(
        modulePaths_,
        [](base::SharedLibrary& library, Module& table) {
#define MORVELA_BACKEND_RESOLVE(name) library.resolve("morvela_backend_" #name, table.name);
            MORVELA_BACKEND_FUNCTIONS(MORVELA_BACKEND_RESOLVE)
#undef MORVELA_BACKEND_RESOLVE
        },
        why);
    if (!found) {
        error_ = std::string("cannot open the back-end module ") + fileName + (why.empty() ? "" : ": " + why);
        return false;
    }
    module_ = *found;
    return true;
}

bool EmbeddedBackend::start(const std::string& dbPath) {
    // When a back end is already running, dbPath is ignored and the existing one is kept.
    if (backend_) return true;
    error_.clear();
    if (!open()) return false;
    const std::string bundleInfo = 
        base::Bundle::main().infoDictionary().dump(-1, ' ', false, base::Json::error_handler_t::replace);
    // host holds bundleInfo's c_str pointer, which stays valid only until start returns.
    const MorvelaBackendHost host{&hostWallTime, &hostLog, bundleInfo.c_str()};
    std::string refusal;
    // The capture is set just for the create call and cleared right after it, so later log lines
    // leave `refusal` alone.
    createLog = &refusal;
    backend_ = module_.create(&host);
    createLog = nullptr;
    if (!backend_) {
        error_ = refusal.empty() ? "the back-end module made no back end" : refusal;
        return false;
    }
    // The error is read from the back end before stop() destroys it, leaving backend_ null and
    // isRunning() false.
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
