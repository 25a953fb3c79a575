/*
 * Turns a back-end phone number into a tel address and dials it through an invisible child
 * controller. call validates the number with telAddress and attaches a fresh controller, with its
 * zero-size transparent view, to the host. It then has that controller's web view load the
 * address, and the child detaches itself in viewDidDisappear.
 */
#include "orders/CoreMediaFuncManagerVC.h"

#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/services/WebView.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"

std::shared_ptr<CoreMediaFuncManagerVC> CoreMediaFuncManagerVC::create() {
    return std::make_shared<CoreMediaFuncManagerVC>();
}

CoreMediaFuncManagerVC::CoreMediaFuncManagerVC() : webView_(services::WebView::create()) {}

CoreMediaFuncManagerVC::~CoreMediaFuncManagerVC() { webView_.reset(); }

std::optional<std::string> CoreMediaFuncManagerVC::telAddress(const std::optional<std::string>& phoneNumber) {
    if (!phoneNumber) return std::nullopt;
    std::string number;
    bool anyDigit = false;
    for (char c : *phoneNumber) {
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            number += c;
        } else if (c == '+' || c == '-') {
            number += c;
        } else if (c != ' ') {
            return std::nullopt;
        }
        // A blank cannot stand in an address; the dialer ignores it anyway.
    }
    // Empty text, or text holding only "+", "-" and blanks, has nothing to dial.
    if (!anyDigit) return std::nullopt;
    return base::stringWithFormat("tel://%@", number);
}

void CoreMediaFuncManagerVC::call(const std::optional<std::string>& phoneNumber,
                                  const std::shared_ptr<ui::ViewController>& host, std::function<void()> failBlock) {
    auto address = telAddress(phoneNumber);
    // The log line covers only a bad number; a missing host or a phone that cannot open the
    // address fails with failBlock alone.
    if (!address || !host || !ui::Application::shared().canOpenURL(*address)) {
        if (!address) base::Log::write("电话号码不能拨打");
        if (failBlock) failBlock();
        return;
    }
    auto caller = create();
    host->addChildViewController(caller);
    caller->view()->setFrame(ui::Rect());
    caller->view()->setAlpha(0);
    host->view()->addSubview(caller->view());
    caller->webView_->loadRequest(*address);
}

void CoreMediaFuncManagerVC::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Once the child's view has disappeared along with the host's, the child leaves the host's
    // child list.
    removeFromParentViewController();
}
