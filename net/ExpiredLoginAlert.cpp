/*
 * Shows the expired-login alert as an error-styled alert with cancel and login buttons, and turns
 * the pressed button into the screen's callbacks.
 */
#include "net/ExpiredLoginAlert.h"

#include "platform/ui/StyledAlert.h"

std::shared_ptr<ui::StyledAlert> ExpiredLoginAlert::show(const std::shared_ptr<ui::View>& view,
                                                         std::function<void()> onConfirm,
                                                         std::function<void()> onClose) {
    return ui::StyledAlert::show(view, ui::StyledAlertStyle::error, "错误提示", "登录失效了,请重新登录!", "取消", "登录",
                                 [onConfirm = std::move(onConfirm), onClose = std::move(onClose)](int index) {
                                     if (onClose) onClose();
                                     // Only the confirm index runs onConfirm. Cancel, or any other
                                     // index, ends after onClose.
                                     if (index == ui::StyledAlert::confirmIndex && onConfirm) onConfirm();
                                 });
}
