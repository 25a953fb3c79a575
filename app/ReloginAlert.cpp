/*
 * Wraps the expired-login alert for screens, sending its sign-in action to the shared router
 * either as the modal re-login that carries `reload` or as the plain log-in-again.
 */
#include "app/ReloginAlert.h"

#include "app/Router.h"
#include "net/CustomError.h"
#include "net/ExpiredLoginAlert.h"

void ReloginAlert::show(const std::shared_ptr<ui::View>& view, std::function<void()> reload,
                        std::function<void()> closed) {
    ExpiredLoginAlert::show(view, [reload = std::move(reload)] { Router::shared().modalRelogin(reload); },
                            std::move(closed));
}

void ReloginAlert::showLoginAgain(const std::shared_ptr<ui::View>& view) {
    ExpiredLoginAlert::show(view, [] { Router::shared().loginAgain(); });
}

bool ReloginAlert::goodAnswer(const base::Json& answer, const std::shared_ptr<ui::View>& messageView,
                              const std::shared_ptr<ui::View>& alertView) {
    auto reply = CustomError::check(answer, messageView);
    if (reply.loginExpired) showLoginAgain(alertView);
    // The result follows only the reply's error flag; an expired login shows its alert in
    // addition, not instead.
    return !reply.error;
}
