#include "platform/services/DarkStatusBar.h"

namespace services {

void DarkStatusBar::darken() {
    if (saved_) return;
    auto& app = ui::Application::shared();
    saved_ = app.statusBarStyle();
    app.setStatusBarStyle(ui::StatusBarStyle::defaultStyle);
}

void DarkStatusBar::restore() {
    if (saved_) ui::Application::shared().setStatusBarStyle(*saved_);
    saved_.reset();
}

}  // namespace services
