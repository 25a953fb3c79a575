/*
 * Runs the reset form for the login password or, with isTiXian set, the withdrawal password. A
 * four-row table supplies the phone, code, password and confirmation fields, and
 * cellForRowAtIndexPath stores and watches them as they are dequeued. change() then enables the
 * code button at 11 units and the reset button once all four rows are filled. getCode posts
 * api/SendSMS and starts a countdown on the answer. setBtnClick checks the fields and posts a
 * signed form with the encrypted password to api/UpdatePwd or api/UpdatePayPwd. A login reset
 * stores the number and sends the app back to the login, while a withdrawal reset offers to pop
 * back.
 */
#include "account/PassAgainViewController.h"
#include "app/ReloginAlert.h"
#include "app/Router.h"
#include "net/Address.h"
#include "net/Session.h"
#include "net/SignedForm.h"

#include "account/PassTableViewCell.h"
#include "account/SetPModel.h"
#include "app/MemoryWarning.h"
#include "app/StandardNavigationBar.h"
#include "net/CustomError.h"
#include "net/Overlay.h"
#include "net/SecureHelper.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Format.h"
#include "platform/base/Str.h"
#include "platform/base/WeakCallback.h"
#include "platform/ui/CountdownButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

namespace {

// Shown before the first countdown and restored when a countdown finishes.
constexpr const char* kCodeTitle = "获取验证码";
constexpr const char* kWrongNumberText = "请输入正确的11位手机号";
constexpr const char* kAlertTitle = "温馨提示";
constexpr const char* kAlertButton = "我知道了";
constexpr double kDisabledAlpha = 0.7;

// Counts UTF-16 units; a field whose row has not been built yet counts as 0, so change() works
// before the rows appear.
size_t length(const std::shared_ptr<ui::TextField>& field) {
    return field ? base::Str::utf16Length(field->text()) : 0;
}

std::string textOf(const std::shared_ptr<ui::TextField>& field) { return field ? field->text() : std::string(); }

void setTouchable(ui::View& view, bool on) {
    view.setUserInteractionEnabled(on);
    view.setAlpha(on ? 1.0 : kDisabledAlpha);
}

}  // namespace

std::shared_ptr<PassAgainViewController> PassAgainViewController::create() {
    auto screen = std::make_shared<PassAgainViewController>();
    // Laid out under the bar, like the phone's default: the table's inset keeps its rows below
    // the bar and the code button's frame, counted from the screen's top, lands on the number row.
    screen->setEdgesForExtendedLayout(ui::rectEdgeAll);
    return screen;
}

PassAgainViewController::~PassAgainViewController() = default;

void PassAgainViewController::viewDidLoad() {
    view()->setBackgroundColor(ui::Color::whiteColor());
    titleLab_ = StandardNavigationBar::install(
        *this, titleLabText_,
        base::WeakCallback::bind(sharedAs<PassAgainViewController>(), &PassAgainViewController::leftBarButtonPop));
    // The title text is set only for the login reset; the withdrawal form keeps titleLabText_ as
    // given.
    if (!isTiXian_) {
        titleLab_->setText("重置密码");
        rowArray_ = {"请输入您注册的手机号", "请输入您收到的验证码", "请输入6位登录密码", "请确认6位登录密码"};
    } else {
        rowArray_ = {"请输入您注册的手机号", "请输入您收到的验证码", "请输入6位提现密码", "请确认6位提现密码"};
    }
    // Table first, then the buttons; change() runs last, while no field exists yet, so both
    // buttons start untouchable.
    buildTable();
    buildSetBtn();
    buildCountDown();
    change();
}

void PassAgainViewController::buildTable() {
    auto bounds = ui::Screen::main().bounds();
    // On a 667-point screen the table is 400.2 high with four rows of 66.7, and the reset button
    // starts at 400.2, just below it, 46.7 high.
    tableView_ = ui::TableView::create(ui::Rect(0, 0, bounds.width(), bounds.height() / 10 * 6),
                                       ui::TableViewStyle::plain);
    tableView_->setScrollEnabled(false);
    tableView_->registerCell(PassTableViewCell::kIdentifier, [] { return PassTableViewCell::create(); });
    auto self = sharedAs<PassAgainViewController>();
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // First subview: the navigation controller insets this scroll view below the bar.
    view()->insertSubview(tableView_, 0);

    std::weak_ptr<PassAgainViewController> weakSelf = self;
    // Taps on the table close the keyboard, except where gestureRecognizerShouldReceiveTouch
    // leaves the tap to a field.
    auto tap = ui::TapGestureRecognizer::create([weakSelf](ui::GestureRecognizer&) {
        if (auto s = weakSelf.lock()) s->tapGesturedDetected();
    });
    tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    tableView_->addGestureRecognizer(tap);
}

void PassAgainViewController::buildSetBtn() {
    auto bounds = ui::Screen::main().bounds();
    double w = bounds.width(), h = bounds.height();
    setBtn_ = ui::Button::create(ui::Rect(10, h / 10 * 6, w - 20, h / 10 - 20), ui::ButtonType::custom);
    setBtn_->setTitle("重置");
    setBtn_->setTintColor(ui::Color::whiteColor());
    setBtn_->setBackgroundImage(ui::Image::named("btn_02_middle"));
    setBtn_->setAlpha(kDisabledAlpha);
    setBtn_->setUserInteractionEnabled(false);
    std::weak_ptr<PassAgainViewController> weakSelf = sharedAs<PassAgainViewController>();
    setBtn_->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->setBtnClick();
    }, ui::ControlEvent::touchUpInside);
    view()->addSubview(setBtn_);
}

void PassAgainViewController::buildCountDown() {
    auto bounds = ui::Screen::main().bounds();
    double w = bounds.width(), h = bounds.height();
    // On a 375×667 screen this is x 250, y 86.2, 103.75 wide and 33.35 high, measured from the
    // screen's top.
    countDownCode_ = ui::CountdownButton::create(ui::Rect(w / 5 * 4 - 50, h / 30 + 64, w / 4 + 10, h / 20),
                                                 ui::ButtonType::custom);
    countDownCode_->setTitle(kCodeTitle);
    countDownCode_->titleLabel()->setFont(ui::Font::systemFont(14));
    countDownCode_->setBackgroundImage(ui::Image::named("btn_02_middle"));
    countDownCode_->setAlpha(kDisabledAlpha);
    countDownCode_->setUserInteractionEnabled(false);
    // Each tick shows the seconds left, for example 剩余59秒.
    countDownCode_->setCountDownChanging([](ui::CountdownButton&, int secondsLeft) {
        return base::stringWithFormat("剩余%d秒", secondsLeft);
    });
    countDownCode_->setCountDownFinished([](ui::CountdownButton&, int) { return std::string(kCodeTitle); });
    std::weak_ptr<PassAgainViewController> weakSelf = sharedAs<PassAgainViewController>();
    // Touches go to getCode, which disables the button until an answer or a failure comes back.
    countDownCode_->setTouchedHandler([weakSelf](ui::CountdownButton&, int) {
        if (auto s = weakSelf.lock()) s->getCode();
    });
    view()->addSubview(countDownCode_);
}

int PassAgainViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(rowArray_.size()); }

std::optional<double> PassAgainViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return ui::Screen::main().bounds().height() / 10;
}

std::shared_ptr<ui::TableViewCell> PassAgainViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<PassTableViewCell>(
        table.dequeueReusableCell(PassTableViewCell::kIdentifier, indexPath));
    // A dequeued cell of another class is replaced by a plain cell that has no field.
    if (!cell) return ui::TableViewCell::create();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    auto field = cell->texF();
    if (!field) return cell;
    int row = indexPath.row;
    field->setPlaceholder(row >= 0 && row < static_cast<int>(rowArray_.size()) ? rowArray_[row] : std::string());
    field->setKeyboardType(ui::KeyboardType::numberPad);
    field->setFont(ui::Font::systemFont(15));
    field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(sharedAs<PassAgainViewController>()));
    // Rows 2 and 3, the two passwords, hide their text.
    field->setSecureTextEntry(row >= 2);
    // The row picks the member; a row built again stores its new field over the old one.
    switch (row) {
        case 0: phoneNum_ = field; break;
        case 1: yanZhengMa_ = field; break;
        case 2: miMa_ = field; break;
        case 3: miMaAgain_ = field; break;
        default: break;
    }
    std::weak_ptr<PassAgainViewController> weakSelf = sharedAs<PassAgainViewController>();
    // Keyed by field, so a field that comes back replaces its old token instead of adding a second
    // observer.
    changeObservers_[field.get()] = base::NotificationCenter::defaultCenter().addObserver(
        ui::TextField::textDidChangeNotification, field.get(), [weakSelf](const base::Notification&) {
            if (auto s = weakSelf.lock()) s->change();
        });
    return cell;
}

void PassAgainViewController::change() {
    // The code button needs exactly 11 units in the phone field. The reset button also needs a
    // code of any length and at least 6 units in both passwords; the exact length of 6 is checked
    // in setBtnClick.
    if (countDownCode_) setTouchable(*countDownCode_, length(phoneNum_) == kPhoneLength);
    if (setBtn_) {
        bool ready = length(phoneNum_) == kPhoneLength && length(yanZhengMa_) > 0 &&
                     length(miMa_) >= kPasswordLength && length(miMaAgain_) >= kPasswordLength;
        setTouchable(*setBtn_, ready);
    }
}

bool PassAgainViewController::textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location, size_t,
                                                                     const std::string&) {
    // Only the edit's start is limited: the phone field refuses edits from location 11 and the
    // passwords from location 6, while the code field has no limit.
    if (&field == phoneNum_.get()) return location < kPhoneLength;
    if (&field == miMa_.get() || &field == miMaAgain_.get()) return location < kPasswordLength;
    return true;
}

bool PassAgainViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, ui::Point point) {
    auto table = recognizer.view();
    auto hit = table ? table->hitTest(point) : nullptr;
    // Walks up from the touched view; a touch on a text field, or inside one, is left to the
    // field, so it still takes focus.
    for (auto v = hit; v; v = v->superview())
        if (std::dynamic_pointer_cast<ui::TextField>(v)) return false;
    return true;
}

void PassAgainViewController::tapGesturedDetected() {
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

void PassAgainViewController::touchesBegan(const ui::Touches&) {
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

void PassAgainViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void PassAgainViewController::leftBarButtonPop() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void PassAgainViewController::getCode() {
    auto button = countDownCode_;
    if (!button) return;
    // Disabled at once, so a second touch cannot send another SMS while this one is out.
    button->setEnabled(false);
    const std::string phone = textOf(phoneNum_);
    // For example, 10 digits re-enable the button and show the error without sending anything.
    if (base::Str::utf16Length(phone) != kPhoneLength) {
        button->setEnabled(true);
        showError(kWrongNumberText, view());
        return;
    }
    auto form = SignedForm::forNumber(phone).field("phone", phone);
    signStr_ = form.sign();
    auto self = sharedAs<PassAgainViewController>();
    // The standard failure handling is wrapped so that the button is re-enabled as well.
    auto failure = standardFailure();
    Tool::POST(Address::backend("api/SendSMS"), view(), form.form(),
               [self](const base::Json& answer) { self->smsAnswered(answer); },
               [self, failure](const AppError& error) {
                   failure(error);
                   // Nothing was sent: the merchant may ask again.
                   if (self->countDownCode_) self->countDownCode_->setEnabled(true);
               });
}

void PassAgainViewController::smsAnswered(const base::Json& answer) {
    auto screen = view();
    auto reply = CustomError::check(answer, screen);
    // An expired login re-enables the button with no countdown, since the merchant must sign in
    // first.
    if (reply.loginExpired) {
        ReloginAlert::showLoginAgain(screen);
        if (countDownCode_) countDownCode_->setEnabled(true);
        return;
    }
    // Counting down after an error too keeps the merchant from hammering the SMS gateway.
    if (countDownCode_) countDownCode_->startCountDown(kCountDownSeconds);
    if (reply.error) return;  // the reply check has shown the error; it is no success
    auto model = SetPModel::fromJson(answer);
    // The success text is the server's own message, empty when it sends none.
    showSuccess(model ? model->s_msg.value_or("") : std::string(), screen);
}

void PassAgainViewController::warn(const std::string& text) {
    ui::StyledAlert::show(view(), ui::StyledAlertStyle::warning, kAlertTitle, text, "", kAlertButton);
}

std::string PassAgainViewController::shopId() const {
    // The login reset sends shop id "0"; the withdrawal reset sends the stored id, or "0" when
    // none is stored.
    if (!isTiXian_) return "0";
    return Session::shopId.text("0");
}

void PassAgainViewController::setBtnClick() {
    auto screen = view();
    const std::string phone = textOf(phoneNum_);
    const std::string code = textOf(yanZhengMa_);
    const std::string password = textOf(miMa_);
    // Checks run in this order: match, then number length, then password length. For example,
    // 123456 against 123457 shows only the mismatch.
    if (password != textOf(miMaAgain_)) return warn("两次密码不一致");
    if (base::Str::utf16Length(phone) != kPhoneLength) return warn("主人,手机号不是11位呦!");
    if (base::Str::utf16Length(password) != kPasswordLength) {
        // The withdrawal form reports a wrong length through showError, the login form through the
        // warning alert.
        if (isTiXian_) return showError("提现密码长度为6位", screen);
        return warn("密码的长度为6位");
    }
    const std::string shopid = shopId();
    // Signed for the number like the login form; only the password is encrypted.
    auto form = SignedForm::forNumber(phone)
                    .field("password", SecureHelper::encryptWithContext(password))
                    .field("phone", phone)
                    .field("random", code)
                    .field("shopid", shopid);
    signStr_ = form.sign();
    // The endpoint depends only on isTiXian_.
    resetURL_ = Address::backend(isTiXian_ ? "api/UpdatePayPwd" : "api/UpdatePwd");
    auto self = sharedAs<PassAgainViewController>();
    // The answer block holds a strong reference, so the controller lives until the answer arrives.
    Tool::POST(resetURL_, screen, form.form(), [self](const base::Json& answer) { self->resetAnswered(answer); },
               standardFailure());
}

void PassAgainViewController::resetAnswered(const base::Json& answer) {
    auto self = sharedAs<PassAgainViewController>();  // the steps below may pop this screen
    auto screen = view();
    // A false result from goodAnswer ends the handling here, with nothing stored.
    if (!ReloginAlert::goodAnswer(answer, screen, screen)) return;
    if (isTiXian_) {
        std::weak_ptr<PassAgainViewController> weakSelf = self;
        ui::StyledAlert::show(screen, ui::StyledAlertStyle::success, "提现密码修改成功", "", "取消", kAlertButton,
                              [weakSelf](int index) {
                                  auto s = weakSelf.lock();
                                  // Only the confirm button pops back; 取消 leaves the form open.
                                  if (s && index == ui::StyledAlert::confirmIndex) s->leftBarButtonPop();
                              });
        return;
    }
    // Tells the login that pushed this screen that the reset succeeded, so it can clear its
    // password field and the stored password.
    if (returnBoolBlock_) returnBoolBlock_(true);
    // The login that follows fills its number from the setting: the number just reset.
    Session::userName.set(textOf(phoneNum_));
    // Left up, the number pad would cover the login and type into this hidden form.
    if (auto v = viewIfLoaded()) v->endEditing(true);
    Router::shared().loginAgain();
    // The success message comes after Router has switched to the login.
    showSuccess("密码重置成功,请重新登录");
}

void PassAgainViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "密码重置内存警告");
}
