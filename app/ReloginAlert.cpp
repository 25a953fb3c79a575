#include "app/ReloginAlert.h"

#include "app/Router.h"
#include "net/ExpiredLoginAlert.h"

void ReloginAlert::show(const std::shared_ptr<ui::View>& view, std::function<void()> reload,
                        std::function<void()> closed) {
    ExpiredLoginAlert::show(view, [reload = std::move(reload)] { Router::shared().modalRelogin(reload); },
                            std::move(closed));
}

void ReloginAlert::showLoginAgain(const std::shared_ptr<ui::View>& view) {
    ExpiredLoginAlert::show(view, [] { Router::shared().loginAgain(); });
}
