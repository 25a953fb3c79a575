/*
 * Resolves every function in MORVELA_SDL_FUNCTIONS, as SDL_<name>, into the table that load()
 * opens just once.
 */
#include "sim/SdlLibrary.h"

#include "platform/base/SharedLibrary.h"

const SdlLibrary* SdlLibrary::load(std::string& error) {
    return base::SharedLibrary::openOnce<SdlLibrary>(error, [](base::SharedLibrary& library, SdlLibrary& table) {
#define MORVELA_SDL_RESOLVE(name) library.resolve("SDL_" #name, table.name);
        MORVELA_SDL_FUNCTIONS(MORVELA_SDL_RESOLVE)
#undef MORVELA_SDL_RESOLVE
    });
}
