#include "platform/services/CurlLibrary.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace services {

namespace {

std::unique_ptr<CurlLibrary> open(std::string& error) {
    base::SharedLibrary library(CurlLibrary::fileName);
    auto curl = std::make_unique<CurlLibrary>();
#define MORVELA_CURL_RESOLVE(name) library.resolve("curl_" #name, curl->name);
    MORVELA_CURL_FUNCTIONS(MORVELA_CURL_RESOLVE)
#undef MORVELA_CURL_RESOLVE
    if (!library.ok()) {
        error = library.error();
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
