#pragma once
#include <functional>
#include <memory>

namespace ui {
class StyledAlert;
class View;
}  // namespace ui

// The alert a screen shows when the reply check says the login expired: "登录" runs the
// screen's own action (log in again, or the modal re-login), "取消" leaves the screen as it is.
// `onClose`, when given, runs first on either button: what the screen changed for the alert
// goes back.
class ExpiredLoginAlert {
public:
    static std::shared_ptr<ui::StyledAlert> show(const std::shared_ptr<ui::View>& view, std::function<void()> onConfirm,
                                                 std::function<void()> onClose = nullptr);
};
