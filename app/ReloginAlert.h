#pragma once
#include <functional>
#include <memory>

namespace ui {
class View;
}

// The expired-login alert of a screen that loads again after signing in: "登录" opens the modal
// re-login and `reload` runs once the merchant has signed in again; "取消" leaves the screen.
// `closed` runs as the alert goes, on either button.
class ReloginAlert {
public:
    static void show(const std::shared_ptr<ui::View>& view, std::function<void()> reload,
                     std::function<void()> closed = nullptr);
};
