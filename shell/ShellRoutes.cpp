/*
 * Fills the shared router's hooks with factories for screens from this and other folders, so a
 * caller asks the router instead of including the screen. Hooks that return a controller leave
 * presenting it to the caller; the others act at once.
 */
#include "shell/ShellRoutes.h"

#include "account/LoginAgain.h"
#include "account/PassAgainViewController.h"
#include "orders/DetailOrderViewController.h"
#include "app/AppWindow.h"
#include "app/Router.h"
#include "shell/MainViewController.h"
#include "shop/ShopEViewController.h"
#include "shop/ziLiaoViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

void ShellRoutes::install() {
    auto& router = Router::shared();
    router.setShowHome([](const std::string& picture, const std::string& shopName) {
        auto home = MainViewController::create();
        home->setPicture(picture);
        home->setShopName(shopName);
        // The home screen replaces the window's root inside a new navigation controller, so the
        // old stack is dropped; with no window nothing happens.
        if (auto window = AppWindow::current()) window->setRootViewController(ui::NavigationController::create(home));
    });
    router.setLoginAgain([] { LoginAgain::present(); });
    router.setModalRelogin([](std::function<void()> reload) { LoginAgain::presentModalRelogin(std::move(reload)); });
    router.setPasswordReset([](bool payPassword, const std::string& title) -> std::shared_ptr<ui::ViewController> {
        auto reset = PassAgainViewController::create();
        // payPassword is passed on as setIsTiXian.
        reset->setIsTiXian(payPassword);
        reset->setTitleLabText(title);
        return reset;
    });
    router.setOrderDetail([](const std::string& orderId) -> std::shared_ptr<ui::ViewController> {
        auto detail = DetailOrderViewController::create();
        detail->setOId(orderId);
        return detail;
    });
    router.setShopProfile([] { return ziLiaoViewController::create(); });
    router.setPromotion([] { return ShopEViewController::create(); });
}
