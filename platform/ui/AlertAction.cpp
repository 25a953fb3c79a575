/*
 * Creates alert actions and runs their handlers, turning any std::exception a handler throws into
 * a log line instead of passing it to the caller.
 */
#include "platform/ui/AlertAction.h"

#include "platform/base/Log.h"

namespace ui {

std::shared_ptr<AlertAction> AlertAction::create(const std::string& title, AlertActionStyle style, Handler handler) {
    return std::make_shared<AlertAction>(title, style, std::move(handler));
}

AlertAction::AlertAction(std::string title, AlertActionStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

void AlertAction::perform() {
    // An action without a handler only dismisses its controller.
    if (!handler_) return;
    auto handler = handler_;
    try {
        handler(*this);
    } catch (const std::exception& e) {
        base::Log::write(std::string("alert action failed: ") + e.what());
    }
}

}  // namespace ui
