/*
 * Opens a library with dlopen at construction and keeps the first failure as text, which ok()
 * reports. A symbol lookup records a missing-name message only when no earlier error is recorded.
 */
#include "platform/base/SharedLibrary.h"

#include "platform/base/Bundle.h"

#include <algorithm>

#include <dlfcn.h>

namespace base {

SharedLibrary::SharedLibrary(const char* fileName) : fileName_(fileName) {
    // RTLD_NOW resolves every reference at open, so a module with a missing dependency fails here
    // rather than at a later call.
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle_) return;
    const char* why = dlerror();
    error_ = why ? why : "cannot open " + fileName_;
}

std::vector<std::filesystem::path> SharedLibrary::modulePlaces(const char* fileName, const char* built) {
    std::vector<std::filesystem::path> places;
    if (auto dir = Bundle::executableDir(); !dir.empty()) places.push_back(dir / fileName);
    // built is skipped when it equals the path beside the executable, so that place is not tried
    // twice.
    if (built && std::find(places.begin(), places.end(), built) == places.end()) places.emplace_back(built);
    return places;
}

void* SharedLibrary::symbol(const char* name) {
    void* found = handle_ ? dlsym(handle_, name) : nullptr;
    if (!found && error_.empty()) error_ = fileName_ + " lacks " + name;
    return found;
}

}  // namespace base
