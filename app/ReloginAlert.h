#pragma once
#include "platform/base/Json.h"

#include <functional>
#include <memory>

namespace ui {
class View;
}

// The expired-login alert a screen shows in `view`; "取消" leaves the screen as it is.
class ReloginAlert {
public:
    // For a screen that loads again after signing in: "登录" opens the modal re-login and
    // `reload` runs once the merchant has signed in again. `closed` runs as the alert goes, on
    // either button.
    static void show(const std::shared_ptr<ui::View>& view, std::function<void()> reload,
                     std::function<void()> closed = nullptr);
    // For any other screen: "登录" takes the log-in-again action; the screen is found as it was.
    static void showLoginAgain(const std::shared_ptr<ui::View>& view);
    // The reply check of an answer for such a screen: true for a good answer. An error message
    // shows in `messageView` (null: the front window), an expired login gets the alert above
    // in `alertView`.
    static bool goodAnswer(const base::Json& answer, const std::shared_ptr<ui::View>& messageView,
                           const std::shared_ptr<ui::View>& alertView);
};
