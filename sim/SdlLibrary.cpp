#include "sim/SdlLibrary.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace {

std::unique_ptr<SdlLibrary> open(std::string& error) {
    base::SharedLibrary library(SdlLibrary::fileName);
    auto sdl = std::make_unique<SdlLibrary>();
#define MORVELA_SDL_RESOLVE(name) library.resolve("SDL_" #name, sdl->name);
    MORVELA_SDL_FUNCTIONS(MORVELA_SDL_RESOLVE)
#undef MORVELA_SDL_RESOLVE
    if (library.ok()) return sdl;
    error = library.error();
    return nullptr;
}

}  // namespace

const SdlLibrary* SdlLibrary::load(std::string& error) {
    static std::string openError;
    static const std::unique_ptr<SdlLibrary> sdl = open(openError);
    if (!sdl) error = openError;
    return sdl.get();
}
