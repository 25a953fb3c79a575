/*
 * Keeps one optional callback per route in the single shared router. Each public call runs its
 * callback when one is set; otherwise it logs "router: no route for" followed by the route's name.
 * Routes that build a screen then answer null, so callers must check the result before presenting
 * it.
 */
#include "app/Router.h"

#include "platform/base/Log.h"
#include "platform/base/ResetRegistry.h"

namespace {

void unrouted(const char* name) { base::Log::write(std::string("router: no route for ") + name); }

}  // namespace

Router& Router::shared() {
    // A function-local static is built on first use and stays the same instance for the whole run.
    static Router router;
    return router;
}

void Router::showHome(const std::string& picture, const std::string& shopName) const {
    if (!showHome_) return unrouted("home");
    showHome_(picture, shopName);
}

void Router::loginAgain() const {
    if (!loginAgain_) return unrouted("log in again");
    loginAgain_();
}

void Router::modalRelogin(std::function<void()> reload) const {
    if (!modalRelogin_) return unrouted("modal re-login");
    modalRelogin_(std::move(reload));
}

std::shared_ptr<ui::ViewController> Router::passwordReset(bool payPassword, const std::string& title) const {
    if (!passwordReset_) {
        unrouted("password reset");
        return nullptr;
    }
    return passwordReset_(payPassword, title);
}

std::shared_ptr<ui::ViewController> Router::orderDetail(const std::string& orderId) const {
    if (!orderDetail_) {
        unrouted("order detail");
        return nullptr;
    }
    return orderDetail_(orderId);
}

std::shared_ptr<ui::ViewController> Router::shopProfile() const {
    if (!shopProfile_) {
        unrouted("shop profile");
        return nullptr;
    }
    return shopProfile_();
}

std::shared_ptr<ui::ViewController> Router::promotion() const {
    if (!promotion_) {
        unrouted("promotion");
        return nullptr;
    }
    return promotion_();
}

// Assigning a freshly built router empties all seven callbacks at once.
void Router::reset() { *this = Router(); }

namespace {

// This initialiser runs at static start-up only to register the reset under the app layer; the
// flag itself is never read.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("Router", base::ResetRegistry::Layer::app, [] { Router::shared().reset(); });

}  // namespace
