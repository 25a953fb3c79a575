/*
 * Handles a card scan from read to result. The scanner reports its results; the first one with
 * text plays a vibration and a sound and is posted to the back end as an order state change. The
 * answer then raises an alert or opens that order's detail. A failed read raises an alert whose
 * button restarts the scanner. The bar's and the alert's callbacks hold the screen weakly, while
 * the request's callback holds it strongly until the answer arrives.
 */
#include "orders/SubTMRScanViewController.h"

#include "app/AnswerScreen.h"
#include "app/ReloginAlert.h"
#include "app/StandardNavigationBar.h"
#include "net/Address.h"
#include "net/CustomError.h"
#include "net/ErrorModel.h"
#include "net/Overlay.h"
#include "net/Session.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "orders/DetailOrderViewController.h"
#include "orders/ErWeiMaModel.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/Window.h"

std::shared_ptr<SubTMRScanViewController> SubTMRScanViewController::create() {
    return std::make_shared<SubTMRScanViewController>();
}

void SubTMRScanViewController::viewDidLoad() {
    services::ScanViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::rectEdgeNone);
    view()->setBackgroundColor(ui::Color::black());
    setUpNav();
}

void SubTMRScanViewController::setUpNav() {
    // Weak, so the bar's back action neither keeps this screen alive nor acts once it is gone.
    std::weak_ptr<SubTMRScanViewController> weakSelf = sharedAs<SubTMRScanViewController>();
    StandardNavigationBar::install(*this, "识别贵宾卡", [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto navigation = self->navigationController()) navigation->popViewController(true);
    });
}

// --- what the scanner read

void SubTMRScanViewController::scanResultWithArray(const std::vector<services::ScanResult>& results) {
    // Every result is logged, though only the first is used.
    for (const auto& result : results) base::Log::format("scanResult:%@", result.text);
    if (results.empty()) {
        popAlertMsgWithScanResult(std::nullopt);
        return;
    }
    const auto& first = results.front();
    // A first result without text counts as a failed read, the same as no result at all.
    if (!first.text) {
        popAlertMsgWithScanResult(std::nullopt);
        return;
    }
    services::SystemSound::play(services::SystemSound::vibrate);
    services::SystemSound::play(kScanSound);
    showNextVCWithScanResult(first);
}

void SubTMRScanViewController::popAlertMsgWithScanResult(const std::optional<std::string>& message) {
    std::weak_ptr<SubTMRScanViewController> weakSelf = sharedAs<SubTMRScanViewController>();
    // With no message the alert says 识别失败; the scanner is restarted only from this alert's button.
    showAlert("扫码内容", message.value_or("识别失败"), "知道了", [weakSelf] {
        if (auto self = weakSelf.lock()) self->reStartDevice();
    });
}

// Unlike the failed-read alert, this one restarts nothing.
void SubTMRScanViewController::scanError(const std::string& message) { showAlert("提示", message, "知道了"); }

// --- the verification

void SubTMRScanViewController::showNextVCWithScanResult(const services::ScanResult& result) {
    auto self = sharedAs<SubTMRScanViewController>();  // the blocks keep this screen until the answer
    // ostate 3 is 体验中 in OrderState's list; the order is named only by the scanned text, with oid
    // fixed at "0".
    base::Json fields = {{"oid", "0"},
                         {"token", Session::token.value()},
                         {"ostate", "3"},
                         {"qrcode", result.text.value_or("")},
                         {"os", "shop"}};
    // Transport failures go to the shared standardFailure handler; any answer that arrives goes to
    // verified, which checks the answer's own failure flag.
    Tool::POST(Address::backend("api/UpdateOrder"), view(), fields,
               [self](const base::Json& answer) { self->verified(answer); }, standardFailure());
}

// This screen tells errors apart itself instead of going through the shared reply check.
void SubTMRScanViewController::verified(const base::Json& answer) {
    base::Log::format("RESPON---%@", base::JsonText::pretty(answer));
    // Alerts are shown in the view AnswerScreen picks for this screen, not in view() itself.
    auto shownIn = AnswerScreen::viewOf(sharedAs<SubTMRScanViewController>());
    if (CustomError::isFailure(answer)) {
        auto error = ErrorModel::fromJson(answer);
        // A missing error model or message leaves an empty text, which is still shown in the
        // warning.
        std::string message = error && error->L_msg ? *error->L_msg : std::string();
        // Only this exact text leads to the login-again alert; any other wording gets the plain
        // warning.
        if (message == kExpiredLoginText) {
            ReloginAlert::showLoginAgain(shownIn);
            return;
        }
        ui::StyledAlert::show(shownIn, ui::StyledAlertStyle::warning, "温馨提示", message, "", "我知道了");
        return;
    }
    auto model = ErWeiMaModel::fromJson(answer);
    // An answer without msg still opens the detail, with an empty order id.
    showDetail(model && model->E_msg ? *model->E_msg : std::string());
}

void SubTMRScanViewController::showDetail(const std::string& orderId) {
    auto detail = DetailOrderViewController::create();
    detail->setIsErWeiMa(true);
    detail->setOId(orderId);
    // Left while the check was out: the order has moved all the same, so its detail opens from
    // wherever the merchant now is, as a notification's does.
    auto host = AnswerScreen::of(sharedAs<SubTMRScanViewController>());
    // With no host to present from, only the success notice is shown.
    if (!host) return showSuccess(kVerifiedText);
    // Wrapped in its own navigation controller, so the presented detail has a bar of its own.
    host->presentViewController(ui::NavigationController::create(detail), true);
}
