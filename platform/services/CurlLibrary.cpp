/*
 * Fills the table by resolving each function listed in MORVELA_CURL_FUNCTIONS through
 * SharedLibrary::openOnce, and starts libcurl's global state only when every lookup succeeded.
 */
#include "platform/services/CurlLibrary.h"

#include "platform/base/SharedLibrary.h"

namespace services {

const CurlLibrary* CurlLibrary::load(std::string& error) {
    return base::SharedLibrary::openOnce<CurlLibrary>(error, [](base::SharedLibrary& library, CurlLibrary& table) {
// Each listed name X expands to resolve("curl_X", table.X), so for example the table's global_init
// member receives curl_global_init.
#define MORVELA_CURL_RESOLVE(name) library.resolve("curl_" #name, table.name);
        MORVELA_CURL_FUNCTIONS(MORVELA_CURL_RESOLVE)
#undef MORVELA_CURL_RESOLVE
        if (library.ok()) table.global_init(CURL_GLOBAL_DEFAULT);
    });
}

}  // namespace services
