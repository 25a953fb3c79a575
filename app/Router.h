#pragma once
#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// Opens screens that live where the caller may not reach: in the shell, or in another feature
// folder. The shell registers every route at launch (tests register what they need); a route
// that nobody registered logs its name and does nothing, so a half-built app still runs.
class Router {
public:
    using ShowHome = std::function<void(const std::string& picture, const std::string& shopName)>;
    using LoginAgain = std::function<void()>;
    using ModalRelogin = std::function<void(std::function<void()> reload)>;
    using PasswordReset = std::function<std::shared_ptr<ui::ViewController>(bool payPassword, const std::string& title)>;
    using OrderDetail = std::function<std::shared_ptr<ui::ViewController>(const std::string& orderId)>;
    using Screen = std::function<std::shared_ptr<ui::ViewController>()>;

    static Router& shared();

    void setShowHome(ShowHome route) { showHome_ = std::move(route); }
    void setLoginAgain(LoginAgain route) { loginAgain_ = std::move(route); }
    void setModalRelogin(ModalRelogin route) { modalRelogin_ = std::move(route); }
    void setPasswordReset(PasswordReset route) { passwordReset_ = std::move(route); }
    void setOrderDetail(OrderDetail route) { orderDetail_ = std::move(route); }
    void setShopProfile(Screen route) { shopProfile_ = std::move(route); }
    void setPromotion(Screen route) { promotion_ = std::move(route); }

    // After a sign-in: the home screen becomes the window's root.
    void showHome(const std::string& picture, const std::string& shopName) const;
    // The log-in-again action: the login screen presented modally, nothing reloaded afterwards.
    void loginAgain() const;
    // The modal re-login: `reload` runs once the merchant has signed in again.
    void modalRelogin(std::function<void()> reload) const;
    // The password-reset screen for the login password, or for the pay password, with its title.
    std::shared_ptr<ui::ViewController> passwordReset(bool payPassword, const std::string& title) const;
    // The detail screen of one order.
    std::shared_ptr<ui::ViewController> orderDetail(const std::string& orderId) const;
    // The settings' rows into the shop: the profile editor and the promotion pages.
    std::shared_ptr<ui::ViewController> shopProfile() const;
    std::shared_ptr<ui::ViewController> promotion() const;

    // Forgets every route (tests start clean).
    void reset();

private:
    ShowHome showHome_;
    LoginAgain loginAgain_;
    ModalRelogin modalRelogin_;
    PasswordReset passwordReset_;
    OrderDetail orderDetail_;
    Screen shopProfile_;
    Screen promotion_;
};
