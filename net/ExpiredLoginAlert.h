#pragma once
#include <functional>
#include <memory>

namespace ui {
class StyledAlert;
class View;
}  // namespace ui

// The alert a screen shows when the reply check says the login expired: "登录" runs the
// screen's own action (log in again, or the modal re-login), "取消" leaves the screen as it is.
class ExpiredLoginAlert {
public:
    static std::shared_ptr<ui::StyledAlert> show(const std::shared_ptr<ui::View>& view, std::function<void()> onConfirm);
};
