#pragma once
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace services {
class WebView;
}

// Places a phone call from any screen: a hidden child controller whose web view loads the tel
// address, which hands it to the phone's dialer. The child leaves its host with the host's
// screen.
class CoreMediaFuncManagerVC : public ui::ViewController {
public:
    static std::shared_ptr<CoreMediaFuncManagerVC> create();
    CoreMediaFuncManagerVC();
    ~CoreMediaFuncManagerVC() override;
    std::string className() const override { return "CoreMediaFuncManagerVC"; }

    // Calls `phoneNumber`, hosted by `host`; `failBlock` (may be empty) runs when the phone
    // cannot call it. The number comes from the back end: only digits, "+", "-" and blanks
    // make a tel address, so that no other text can change what the address opens.
    static void call(const std::optional<std::string>& phoneNumber, const std::shared_ptr<ui::ViewController>& host,
                     std::function<void()> failBlock);
    // "tel://<number>" without the blanks, or nothing when the number may not be called.
    static std::optional<std::string> telAddress(const std::optional<std::string>& phoneNumber);

    const std::shared_ptr<services::WebView>& webView() const { return webView_; }

    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<services::WebView> webView_;
};
