#include "sim/SdlLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace {

template <typename Function>
void resolve(void* handle, const char* name, Function& out, std::string& missing) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (!out && missing.empty()) missing = name;
}

std::unique_ptr<SdlLibrary> open(std::string& error) {
    // Kept open for the process: SDL's own threads and handlers outlive any one window.
    void* handle = dlopen(SdlLibrary::fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "cannot open " + std::string(SdlLibrary::fileName);
        return nullptr;
    }
    auto sdl = std::make_unique<SdlLibrary>();
    std::string missing;
#define MORVELA_SDL_RESOLVE(name) resolve(handle, "SDL_" #name, sdl->name, missing);
    MORVELA_SDL_FUNCTIONS(MORVELA_SDL_RESOLVE)
#undef MORVELA_SDL_RESOLVE
    if (!missing.empty()) {
        error = std::string(SdlLibrary::fileName) + " lacks " + missing;
        return nullptr;
    }
    return sdl;
}

}  // namespace

const SdlLibrary* SdlLibrary::load(std::string& error) {
    static std::string openError;
    static const std::unique_ptr<SdlLibrary> sdl = open(openError);
    if (!sdl) error = openError;
    return sdl.get();
}
