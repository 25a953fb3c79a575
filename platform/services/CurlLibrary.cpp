#include "platform/services/CurlLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace services {

namespace {

template <typename Function>
void resolve(void* handle, const char* name, Function& out, std::string& missing) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (!out && missing.empty()) missing = name;
}

std::unique_ptr<CurlLibrary> open(std::string& error) {
    // Kept open for the process: its global state outlives every transfer.
    void* handle = dlopen(CurlLibrary::fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "cannot open " + std::string(CurlLibrary::fileName);
        return nullptr;
    }
    auto curl = std::make_unique<CurlLibrary>();
    std::string missing;
#define MORVELA_CURL_RESOLVE(name) resolve(handle, "curl_" #name, curl->name, missing);
    MORVELA_CURL_FUNCTIONS(MORVELA_CURL_RESOLVE)
#undef MORVELA_CURL_RESOLVE
    if (!missing.empty()) {
        error = std::string(CurlLibrary::fileName) + " lacks " + missing;
        return nullptr;
    }
    curl->global_init(CURL_GLOBAL_DEFAULT);
    return curl;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(std::string& error) {
    static std::string openError;
    static const std::unique_ptr<CurlLibrary> curl = open(openError);
    if (!curl) error = openError;
    return curl.get();
}

}  // namespace services
