/*
 * Lets the merchant top up the wallet. The screen shows a caption, a focused decimal-pad amount
 * field and a button, and enables the WeChat and Alipay channels. A press checks the amount, then
 * posts a signed form of user name, amount and token for a recharge order, and hands the returned
 * order to the payment client. The pass taken for that post is released when the order answer
 * reports failure or when the payment completes. The completion tells the wallet its balance
 * changed, and on success a still-living screen shows an alert whose dismissal pops it.
 */
#include "wallet/chongZhiViewController.h"
#include "net/Address.h"
#include "net/ReplyMsg.h"
#include "net/Session.h"
#include "net/SignedForm.h"

#include "app/MemoryWarning.h"
#include "app/StandardNavigationBar.h"
#include "app/Theme.h"
#include "net/CustomError.h"
#include "net/ErrorModel.h"
#include "net/Overlay.h"
#include "net/Tool.h"
#include "platform/base/Bundle.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Str.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TextField.h"
#include "wallet/ChongZhiModel.h"
#include "wallet/WalletViewController.h"

namespace {

// Highest single recharge, in whole yuan.
constexpr int kMaxAmount = 10000;
constexpr double kInset = 15;

}  // namespace

std::shared_ptr<chongZhiViewController> chongZhiViewController::create() {
    return std::make_shared<chongZhiViewController>();
}

// --- set-up

void chongZhiViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(0.95));
    // Weak, so the back button does not keep the screen alive.
    std::weak_ptr<chongZhiViewController> weakSelf = sharedAs<chongZhiViewController>();
    StandardNavigationBar::install(*this, "充值", [weakSelf] {
        if (auto s = weakSelf.lock()) s->leftBarButtonPop();
    });
    buildForm();
    if (auto field = moneyTexF()) {
        field->setKeyboardType(ui::KeyboardType::decimalPad);
        field->becomeFirstResponder();
    }
    auto& payment = services::PaymentClient::shared();
    payment.setEnabledChannels({"wx", "alipay"});
    payment.setDebugMode(true);
}

// The screen's own layout: a caption, the amount field and the button below it.
void chongZhiViewController::buildForm() {
    const auto size = ui::Screen::main().size();
    const double w = size.width, h = size.height;
    auto caption = ui::Label::create(ui::Rect(kInset, 20, w - 2 * kInset, 24));
    caption->setFont(ui::Font::systemFont(14));
    caption->setTextColor(ui::Color::darkGray());
    caption->setText("充值金额(元)");
    view()->addSubview(caption);

    // The field's white row is h/12 high at y 50; the button sits 30 points below it, at 50 + h/12
    // + 30.
    auto row = ui::View::create(ui::Rect(0, 50, w, h / 12));
    row->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(row);
    auto field = ui::TextField::create(ui::Rect(kInset, 0, w - 2 * kInset, h / 12));
    field->setBorderStyle(ui::TextBorderStyle::none);
    field->setFont(ui::Font::systemFont(16));
    field->setPlaceholder(kPlaceholder);
    row->addSubview(field);
    moneyTexF_ = field;

    auto button = ui::Button::create(ui::Rect(10, 50 + h / 12 + 30, w - 20, h / 12), ui::ButtonType::custom);
    button->setBackgroundImage(ui::Image::named("btn_02_middle"));
    button->setTitle("立即充值");
    button->setTitleColor(ui::Color::whiteColor());
    std::weak_ptr<chongZhiViewController> weakSelf = sharedAs<chongZhiViewController>();
    button->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->chongZhiBtn();
    }, ui::ControlEvent::touchUpInside);
    view()->addSubview(button);
}

// --- requests

void chongZhiViewController::chongZhiBtn() {
    // One order per press: while one is asked for or paid, a press would start a second.
    if (busy_.busy()) return;
    auto screen = view();
    screen->endEditing(true);
    auto field = moneyTexF();
    const std::string amount = field ? field->text() : std::string();
    // The checks use the integer part: "15.5" reads 15 and passes, "0.5" reads 0 and is refused as
    // under 1 yuan, and "10001" exceeds the cap.
    const int whole = base::Str::intValue(amount);
    if (whole > kMaxAmount) return showError("单次充值金额最高为10,000元", screen);
    if (whole <= 0) return showError("单次充值金额不小于1元", screen);
    if (base::Str::doubleValue(amount) == 0) return showError("请输入充值金额");

    const std::string token = Session::token.value();
    // The signature is kept in signStr_; the form that is sent carries the amount text as typed.
    auto form = SignedForm::forNumber(Session::userName.value()).field("amount", amount).field("token", token);
    signStr_ = form.sign();
    auto self = sharedAs<chongZhiViewController>();
    // The pass is taken only after the checks, so refused input never blocks the next press. It
    // goes to both the answer handler and the failure handler.
    auto pass = busy_.enter();
    // No view: the order is asked for without a loading overlay.
    Tool::POST(Address::backend("api/KXShopOrderinfo"), nullptr, form.form(),
               [self, pass](const base::Json& answer) { self->orderAnswered(answer, pass); },
               RequestGuard::failure(pass));
}

// --- answers

void chongZhiViewController::orderAnswered(const base::Json& answer, const RequestGuard::PassPtr& pass) {
    // A failed order frees the guard at once and shows the back end's message, or an empty one if
    // none can be read.
    if (CustomError::isFailure(answer)) {
        pass->release();
        auto error = ErrorModel::fromJson(answer);
        showError(error ? error->L_msg.value_or("") : std::string());
        return;
    }
    auto order = ReplyMsg::model<ChongZhiModel>(answer);
    // A reply without an order still reaches the payment client, with an empty order number.
    if (!order) order = std::make_shared<ChongZhiModel>();
    std::weak_ptr<chongZhiViewController> weakSelf = sharedAs<chongZhiViewController>();
    // Pays the order's number and whole amount through the back end's charge path, with the WeChat
    // app id read from the main bundle, presented from this screen.
    services::PaymentClient::shared().pay(
        order->Order_no.value_or(""), order->wholeAmount(), base::Json(), Address::backend(kChargePath),
        base::Bundle::main().stringForKey("WeChatAppId"), sharedAs<chongZhiViewController>(),
        [weakSelf, pass](const std::string& result, const std::optional<services::PaymentResponse>& response,
                         const std::optional<services::PaymentError>& error) {
            // Freed on every outcome before anything else, whether or not the screen still exists.
            pass->release();
            // Paid money shows in the wallet even when this screen has been left, and so does
            // a payment whose app was left without a return: it may have been paid there.
            bool notReturned = error && error->code == services::PaymentClient::notReturned;
            if (result == "success" || notReturned)
                base::NotificationCenter::defaultCenter().post(WalletViewController::kBalanceChangedNotification);
            // Only a screen that still exists reports the result.
            if (auto s = weakSelf.lock()) s->payCompleted(result, response, error);
        });
}

void chongZhiViewController::payCompleted(const std::string& result,
                                          const std::optional<services::PaymentResponse>& response,
                                          const std::optional<services::PaymentError>& error) {
    base::Log::format("result=%@", result);
    // Only "success" brings up the alert; other results are just logged, along with any response
    // and error.
    if (result == "success") {
        std::weak_ptr<chongZhiViewController> weakSelf = sharedAs<chongZhiViewController>();
        ui::StyledAlert::show(view(), ui::StyledAlertStyle::success, "充值成功", "感谢您的使用", "", "朕知道了",
                              [weakSelf](int) {
                                  // Dismissing the alert leaves the screen.
                                  if (auto s = weakSelf.lock()) s->leftBarButtonPop();
                              });
    }
    if (response && response->responseString) base::Log::format("response.responseString=%@", *response->responseString);
    if (error)
        base::Log::format("completion error code:%lu domain:%@ userInfo:%@", error->code, error->domain,
                          error->userInfo.dump());
}

// --- actions

void chongZhiViewController::leftBarButtonPop() {
    // Outside a navigation controller back does nothing.
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void chongZhiViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "充值内存警告");
}
