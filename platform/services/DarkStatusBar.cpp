/*
 * Pairs one hold of the default status bar style with at most one release; held_ turns a repeated
 * darken or restore into a no-op.
 */
#include "platform/services/DarkStatusBar.h"

namespace services {

void DarkStatusBar::darken() {
    if (held_) return;
    held_ = true;
    ui::Application::shared().holdStatusBarStyle(ui::StatusBarStyle::defaultStyle);
}

void DarkStatusBar::restore() {
    if (!held_) return;
    held_ = false;
    ui::Application::shared().releaseStatusBarStyle();
}

}  // namespace services
