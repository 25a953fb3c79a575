/*
 * Releases an off-screen view on system 6.0 or later, and writes the given log line either way.
 */
#include "app/MemoryWarning.h"

#include "platform/base/Log.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"

void MemoryWarning::apply(ui::ViewController& screen, const std::string& line) {
    releaseViewIfOffScreen(screen);
    base::Log::write(line);
}

bool MemoryWarning::releaseViewIfOffScreen(ui::ViewController& screen) {
    if (ui::Device::current().systemVersionFloat() < 6.0f) return false;
    auto view = screen.viewIfLoaded();
    // Not loaded, or in a window: the view is kept.
    if (!view || view->window()) return false;
    screen.setView(nullptr);
    return true;
}
