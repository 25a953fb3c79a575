/*
 * Holds the one main screen as a function-local static and registers its reset with the registry's
 * ui layer, restoring 375 x 667 at scale 2.
 */
#include "platform/ui/Screen.h"

#include "platform/base/ResetRegistry.h"

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::reset() {
    size_ = {375, 667};
    scale_ = 2;
}

}  // namespace ui

namespace {

[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("ui::Screen", base::ResetRegistry::Layer::ui, [] { ui::Screen::main().reset(); });

}  // namespace
