/*
 * Shows the login screen modally over the window's top controller, either plainly or with a reload
 * that runs after a sign-in. Both go through presentLogin, which marks the login as modal. When
 * there is no window or top controller, it logs the fact and returns nullptr.
 */
#include "account/LoginAgain.h"
#include "app/AppWindow.h"

#include "account/LoginViewController.h"
#include "platform/base/Log.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<LoginViewController> presentLogin(LoginViewController::BoolBlock returnIsLogin) {
    auto window = AppWindow::current();
    auto host = window ? window->topViewController() : nullptr;
    if (!host) {
        base::Log::write("log in again: no window to present on");
        return nullptr;
    }
    auto login = LoginViewController::create();
    login->setIsMoTai(true);
    if (returnIsLogin) login->returnIsLogin(std::move(returnIsLogin));
    host->presentViewController(login, true);
    return login;
}

}  // namespace

std::shared_ptr<LoginViewController> LoginAgain::present() { return presentLogin(nullptr); }

std::shared_ptr<LoginViewController> LoginAgain::presentModalRelogin(std::function<void()> reload) {
    // A false result and an empty reload are both ignored, so `reload` runs only after a login
    // that succeeded.
    return presentLogin([reload = std::move(reload)](bool loggedIn) {
        if (loggedIn && reload) reload();
    });
}
