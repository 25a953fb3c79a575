#include "platform/ui/RsvgLibrary.h"

#include "platform/base/SharedLibrary.h"

#include <memory>

namespace ui {

namespace {

std::unique_ptr<RsvgLibrary> open(std::string& error) {
    base::SharedLibrary library(RsvgLibrary::fileName);
    auto rsvg = std::make_unique<RsvgLibrary>();
#define MORVELA_RSVG_RESOLVE(name) library.resolve("rsvg_" #name, rsvg->name);
    MORVELA_RSVG_FUNCTIONS(MORVELA_RSVG_RESOLVE)
#undef MORVELA_RSVG_RESOLVE
    if (library.ok()) return rsvg;
    error = library.error();
    return nullptr;
}

}  // namespace

const RsvgLibrary* RsvgLibrary::load(std::string& error) {
    static std::string openError;
    static const std::unique_ptr<RsvgLibrary> rsvg = open(openError);
    if (!rsvg) error = openError;
    return rsvg.get();
}

}  // namespace ui
