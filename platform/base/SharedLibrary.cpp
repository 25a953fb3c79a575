#include "platform/base/SharedLibrary.h"

#include <dlfcn.h>

namespace base {

SharedLibrary::SharedLibrary(const char* fileName) : fileName_(fileName) {
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle_) return;
    const char* why = dlerror();
    error_ = why ? why : "cannot open " + fileName_;
}

void* SharedLibrary::symbol(const char* name) {
    void* found = handle_ ? dlsym(handle_, name) : nullptr;
    if (!found && error_.empty()) error_ = fileName_ + " lacks " + name;
    return found;
}

}  // namespace base
