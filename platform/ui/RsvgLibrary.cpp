/*
 * Opens librsvg once and fills the function table, resolving each function listed in
 * MORVELA_RSVG_FUNCTIONS under its rsvg_-prefixed name.
 */
#include "platform/ui/RsvgLibrary.h"

#include "platform/base/SharedLibrary.h"

namespace ui {

const RsvgLibrary* RsvgLibrary::load(std::string& error) {
    return base::SharedLibrary::openOnce<RsvgLibrary>(error, [](base::SharedLibrary& library, RsvgLibrary& table) {
#define MORVELA_RSVG_RESOLVE(name) library.resolve("rsvg_" #name, table.name);
        MORVELA_RSVG_FUNCTIONS(MORVELA_RSVG_RESOLVE)
#undef MORVELA_RSVG_RESOLVE
    });
}

}  // namespace ui
