/*
 * Each function joins the given path onto the base URL that the main bundle stores under a fixed
 * key, using Bundle::joinURL.
 */
#include "net/Address.h"

#include "platform/base/Bundle.h"

namespace {

// The base is looked up on every call, so a changed bundle value takes effect at once.
std::string under(const char* baseKey, std::string_view path) {
    return base::Bundle::joinURL(base::Bundle::main().stringForKey(baseKey), std::string(path));
}

}  // namespace

std::string Address::backend(std::string_view path) { return under("BackendBaseURL", path); }
std::string Address::backOffice(std::string_view path) { return under("BackOfficeBaseURL", path); }
std::string Address::mapCloud(std::string_view path) { return under("MapCloudBaseURL", path); }
