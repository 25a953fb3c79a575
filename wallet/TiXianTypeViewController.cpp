/*
 * Runs the withdrawal form for the channel held in index_. viewDidLoad picks the row labels and
 * placeholders, then builds a fixed-height table and the submit button. As cellForRowAtIndexPath
 * builds each row, it stores that row's text field in userFiled_, numberFiled_, bankFiled_ or
 * monkeyFiled_. A press on the button runs firstFailedCheck over those fields, then posts a
 * pay-password check guarded by checking_. passwordChecked either offers a password reset or shows
 * the pay pad, and the pad's finished entry sends the signed Alipay or bank-card order.
 * withdrawalAnswered then offers a reset on failure, or announces the balance change and returns
 * to the wallet.
 */
#include "wallet/TiXianTypeViewController.h"
#include "app/AnswerScreen.h"
#include "app/ReloginAlert.h"
#include "app/Router.h"
#include "net/Address.h"
#include "net/ReplyMsg.h"
#include "net/Session.h"
#include "net/SignedForm.h"

#include "app/MemoryWarning.h"
#include "app/PayPwdView.h"
#include "app/StandardNavigationBar.h"
#include "net/CustomError.h"
#include "net/ErrorModel.h"
#include "net/SecureHelper.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Str.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "wallet/PassWordModel.h"
#include "wallet/TiXianTableViewCell.h"
#include "wallet/WalletViewController.h"

namespace {

// The warnings firstFailedCheck returns: kForgotten when any required field is empty, kTooLittle
// when the amount exceeds the stored balance, and kZeroAmount when the amount is not a number
// above zero.
constexpr const char* kForgotten = "主人,忘记填东西了";
constexpr const char* kTooLittle = "余额不够";
constexpr const char* kZeroAmount = "金额不能为0";
// Both limits are counted in UTF-16 units by firstFailedCheck. A holder name longer than 16 fails,
// and a card shorter than 16 fails, so a 15-digit card is refused and a 19-digit one passes.
constexpr size_t kMaxNameLength = 16;
constexpr size_t kMinCardLength = 16;
// The two account shapes isAlipayAccount accepts: an email-like address, or a mobile number of 3
// prefix digits followed by 8 more, 11 digits in all.
constexpr const char* kEmailPattern = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}";
constexpr const char* kMobilePattern = "^((13[0-9])|(15[^4,\\D])|(18[0,0-9]))\\d{8}$";
// The only characters textFieldShouldChangeCharactersInRange lets into the Alipay account field,
// as tested by isAccountText.
constexpr const char* kAccountCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@._%+-";

// A field whose row was never built is null and reads as empty, so the checks report it as a
// forgotten entry.
std::string textOf(const std::shared_ptr<ui::TextField>& field) { return field ? field->text() : std::string(); }

ui::Size screenSize() { return ui::Screen::main().size(); }

}  // namespace

std::shared_ptr<TiXianTypeViewController> TiXianTypeViewController::create() {
    auto form = std::make_shared<TiXianTypeViewController>();
    // Laid out under the bar, with the table placed below it by hand.
    form->setEdgesForExtendedLayout(ui::rectEdgeAll);
    return form;
}

// --- set-up

void TiXianTypeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Insets are not adjusted for the bar, because buildTable places the table at y 64 itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    view()->setBackgroundColor(ui::Color::whiteColor());
    // index_ must be set before the view loads, and any value other than alipay gets the four
    // bank-card rows. Placeholders line up with labels by position, and the amount is last in both
    // lists, which cellForRowAtIndexPath relies on.
    if (index_ == alipay) {
        rowArray_ = {"姓名", "账号", "金额"};
        pleaoterArray_ = {"支付宝姓名", "支付宝账号", "金额"};
    } else {
        rowArray_ = {"姓名", "卡号", "银行", "金额"};
        pleaoterArray_ = {"开户姓名", "银行卡卡号", "开户行", "金额"};
    }
    // rowArray_ must be filled first, since buildTable and buildButton both size from its count.
    buildTable();
    // Each closure holds the form weakly, so the bar, tap and button do not keep it alive once it
    // is popped.
    std::weak_ptr<TiXianTypeViewController> weakSelf = sharedAs<TiXianTypeViewController>();
    StandardNavigationBar::Options options;
    options.showsBar = false;  // the grid showed it already
    StandardNavigationBar::install(*this, titleLabTex_, [weakSelf] {
        if (auto s = weakSelf.lock()) s->tiXianTypeleftBarButtonPop();
    }, options);
    buildButton();
    auto tap = ui::TapGestureRecognizer::create([weakSelf](ui::GestureRecognizer&) {
        if (auto s = weakSelf.lock()) s->tapGesturedDetected();
    });
    // The tap's delegate lets touches inside a text field go to the field, so tapping a field
    // still starts editing while a tap elsewhere on the table ends it.
    tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(sharedAs<TiXianTypeViewController>()));
    tableView_->addGestureRecognizer(tap);
}

void TiXianTypeViewController::buildTable() {
    const auto size = screenSize();
    const double rows = static_cast<double>(rowArray_.size());
    // Each row is a twelfth of the screen height, and the table is exactly as tall as its rows,
    // with scrolling off. On a 667-high screen, rows are about 55.6, and the four bank rows make a
    // table about 222.3 high starting at 64.
    tableView_ = ui::TableView::create(ui::Rect(0, 64, size.width, size.height / 12 * rows), ui::TableViewStyle::plain);
    tableView_->setScrollEnabled(false);
    // Cells come from TiXianTableViewCell::create, so dequeued cells cast to that type;
    // cellForRowAtIndexPath falls back to a plain cell if the cast fails.
    tableView_->registerCell(TiXianTableViewCell::kIdentifier, [] { return TiXianTableViewCell::create(); });
    auto self = sharedAs<TiXianTypeViewController>();
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
}

void TiXianTypeViewController::buildButton() {
    const auto size = screenSize();
    const double w = size.width, h = size.height;
    // The button's y is the row height times the row count plus 2, and it spans the width less 10
    // on each side. With 3 Alipay rows on a 667-high screen, y is 667/12*5, about 277.9.
    auto button = ui::Button::create(ui::Rect(10, h / 12 * (static_cast<double>(rowArray_.size()) + 2), w - 20, h / 12),
                                     ui::ButtonType::custom);
    button->setBackgroundImage(ui::Image::named("btn_02_middle"));
    button->setTitle("提现");
    std::weak_ptr<TiXianTypeViewController> weakSelf = sharedAs<TiXianTypeViewController>();
    button->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->tiXIanBtnClick();
    }, ui::ControlEvent::touchUpInside);
    view()->addSubview(button);
}

int TiXianTypeViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(rowArray_.size()); }

std::optional<double> TiXianTypeViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    // This must stay the same twelfth that buildTable uses for the table's frame, or the rows
    // would no longer fill it exactly.
    return screenSize().height / 12;
}

void TiXianTypeViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
}

std::shared_ptr<ui::TableViewCell> TiXianTypeViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TiXianTableViewCell>(
        table.dequeueReusableCell(TiXianTableViewCell::kIdentifier, indexPath));
    // A dequeued cell of another type gets a blank plain cell back, with no label or field.
    if (!cell) return ui::TableViewCell::create();
    const int row = indexPath.row;
    // Rows outside the label list are returned unfilled.
    if (row < 0 || row >= static_cast<int>(rowArray_.size())) return cell;
    auto field = cell->textFiled();
    if (auto lab = cell->lab()) lab->setText(rowArray_[static_cast<size_t>(row)]);
    // Without a field, only the label is set, and no field is remembered for the row.
    if (!field) return cell;
    // The placeholder is set from pleaoterArray_ first; the amount row overwrites it below.
    field->setPlaceholder(pleaoterArray_[static_cast<size_t>(row)]);
    // The amount is the last row: row 2 for Alipay and row 3 for bank card.
    const int amountRow = static_cast<int>(rowArray_.size()) - 1;
    if (row == 0) {
        // The pointer is replaced each time row 0 is built, so it names the latest field made for
        // the name.
        userFiled_ = field;
        // Once the row is in the window, which a field must be in to take the keyboard.
        std::weak_ptr<ui::TextField> weakField = field;
        base::RunLoop::main().post([weakField] {
            if (auto f = weakField.lock()) f->becomeFirstResponder();
        });
    } else if (row == amountRow) {
        monkeyFiled_ = field;
        field->setKeyboardType(ui::KeyboardType::decimalPad);
        // What the wallet stored last; a wallet never opened has told nothing, which reads 0.
        field->setPlaceholder(base::stringWithFormat("最多可提现%@元", Session::balance.optionalValue().value_or("0")));
    } else if (row == 1 && index_ == alipay) {
        numberFiled_ = field;
        field->setKeyboardType(ui::KeyboardType::asciiCapable);
        field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(sharedAs<TiXianTypeViewController>()));
    } else if (row == 1) {
        numberFiled_ = field;
        field->setKeyboardType(ui::KeyboardType::numberPad);
    } else if (row == 2) {
        bankFiled_ = field;
    }
    return cell;
}

bool TiXianTypeViewController::textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t, size_t,
                                                                      const std::string& replacement) {
    // Edits to any other field pass unchecked. For the account field only the replacement text is
    // tested, so a paste containing a space is refused whole, while a deletion (an empty
    // replacement) passes.
    if (&field != numberFiled_.get()) return true;
    return isAccountText(replacement);
}

// --- checks

bool TiXianTypeViewController::isAccountText(const std::string& text) {
    // An empty text passes, since it has no character outside the set.
    return text.find_first_not_of(kAccountCharacters) == std::string::npos;
}

bool TiXianTypeViewController::isPositiveAmount(const std::string& amount) {
    // Digits with at most one point; "0", "0.0", "00", "-5" and "abc" are no amount to withdraw.
    if (amount.empty() || amount.find_first_not_of("0123456789.") != std::string::npos) return false;
    // A text with two points has different first and last positions, so "1.2.3" fails here. A lone
    // "." is refused, while ".5" and "5." go on to the value test.
    if (amount.find('.') != amount.rfind('.') || amount == ".") return false;
    // What remains passes only if its value is above zero, so "0.00" fails and "0.01" passes.
    return base::Str::doubleValue(amount) > 0;
}

bool TiXianTypeViewController::isAlipayAccount(const std::string& account) {
    return base::Str::matches(account, kEmailPattern) || base::Str::matches(account, kMobilePattern);
}

double TiXianTypeViewController::storedBalance() const {
    // A balance never stored counts as 0, so any amount above zero is then too much.
    auto stored = Session::balance.optionalValue();
    return stored ? base::Str::doubleValue(*stored) : 0.0;
}

std::optional<std::string> TiXianTypeViewController::firstFailedCheck() const {
    const std::string name = textOf(userFiled_), account = textOf(numberFiled_), amount = textOf(monkeyFiled_);
    // Amounts as doubles: a float rounds 100.01 to what may pass a balance of 100.00.
    const bool tooMuch = base::Str::doubleValue(amount) > storedBalance();
    // Alipay checks run in this order: empty fields, balance, positive amount, then account shape.
    // For example, name set, account "abc", amount "5" and balance "10" fail only at the account
    // shape.
    if (index_ == alipay) {
        if (name.empty() || account.empty() || amount.empty()) return kForgotten;
        if (tooMuch) return kTooLittle;
        if (!isPositiveAmount(amount)) return kZeroAmount;
        base::Log::write("体现到支付宝");
        if (!isAlipayAccount(account)) return "逗我玩呢?火星来的支付宝账号";
        return std::nullopt;
    }
    // Bank-card checks run in this order: empty fields (the bank included), name length, card
    // length, balance, then positive amount. A 15-digit card fails before the balance is compared.
    if (name.empty() || account.empty() || amount.empty() || textOf(bankFiled_).empty()) return kForgotten;
    if (base::Str::utf16Length(name) > kMaxNameLength) return "主人的名字太长了,小的识别不了";
    if (base::Str::utf16Length(account) < kMinCardLength) return "银行卡号输错了吧";
    if (tooMuch) return kTooLittle;
    if (!isPositiveAmount(amount)) return kZeroAmount;
    return std::nullopt;
}

void TiXianTypeViewController::warn(const std::string& text) {
    // The alert has no cancel title and only the acknowledge button.
    ui::StyledAlert::show(view(), ui::StyledAlertStyle::warning, "温馨提示", text, "", "我知道了");
}

// --- requests

void TiXianTypeViewController::tiXIanBtnClick() {
    // One pad per press: a slow check's answer must not slide up a second one.
    if (checking_.busy() || (myPayPwdView_ && myPayPwdView_->superview())) return;
    // The keyboard is dismissed before a warning or the pad appears over the form.
    view()->endEditing(true);
    // The first failed check is shown and nothing is sent.
    if (auto failed = firstFailedCheck()) return warn(*failed);
    setWithdrawalsPassW();
}

void TiXianTypeViewController::setWithdrawalsPassW() {
    // The answer closure holds the form strongly, so the form stays alive until the check returns
    // even if popped meanwhile.
    auto self = sharedAs<TiXianTypeViewController>();
    // checking_ stays busy until the answer or the failure releases the pass, and tiXIanBtnClick
    // refuses presses until then.
    auto pass = checking_.enter();
    Tool::POST(Address::backend("api/KXShopCheckPayPass"), nullptr, {{"token", Session::token.value()}},
               [self, pass](const base::Json& answer) {
                   // The pass is released before the answer is handled; from then on, the pad's
                   // presence is what blocks a second press.
                   pass->release();
                   self->passwordChecked(answer);
               },
               RequestGuard::failure(pass));
}

void TiXianTypeViewController::zhifuBaoRequest(const std::string& password) {
    // The form is signed for the user name, and the password is encrypted before it joins the
    // fields. The signature is kept in signStr_ after sending.
    auto form = SignedForm::forNumber(Session::userName.value())
                    .field("alipayname", textOf(userFiled_))
                    .field("paypass", SecureHelper::encryptWithContext(password))
                    .field("swmoney", textOf(monkeyFiled_))
                    .field("swrelevanceno", textOf(numberFiled_))
                    .field("token", Session::token.value());
    base::Log::format("支付宝提现 name:%@ account:%@ amount:%@", textOf(userFiled_), textOf(numberFiled_),
                      textOf(monkeyFiled_));
    signStr_ = form.sign();
    sendWithdrawal("api/KXShopWithdrawOrder", form.form());
}

void TiXianTypeViewController::yinLian(const std::string& password) {
    base::Log::write("银联体现");
    // These are the Alipay fields plus the bank, with the holder's name under its own key, sent to
    // a different path.
    auto form = SignedForm::forNumber(Session::userName.value())
                    .field("bankname", textOf(userFiled_))
                    .field("openbank", textOf(bankFiled_))
                    .field("paypass", SecureHelper::encryptWithContext(password))
                    .field("swmoney", textOf(monkeyFiled_))
                    .field("swrelevanceno", textOf(numberFiled_))
                    .field("token", Session::token.value());
    signStr_ = form.sign();
    sendWithdrawal("api/KxShopWithdrawOrders", form.form());
}

void TiXianTypeViewController::sendWithdrawal(const std::string& path, const base::Json& form) {
    auto self = sharedAs<TiXianTypeViewController>();
    // Unlike the password check, this request gets the view and the standard failure handling. The
    // answer closure holds the form strongly until the answer arrives.
    Tool::POST(Address::backend(path), view(), form,
               [self](const base::Json& answer) { self->withdrawalAnswered(answer); }, standardFailure());
}

// --- answers

void TiXianTypeViewController::passwordChecked(const base::Json& answer) {
    base::Log::write("RESPON---" + answer.dump(4));
    auto screen = view();
    // An answer goodAnswer does not accept stops here, and goodAnswer deals with it on the screen
    // AnswerScreen picks for the form.
    if (!ReloginAlert::goodAnswer(answer, nullptr, AnswerScreen::viewOf(sharedAs<TiXianTypeViewController>())))
        return;
    auto model = ReplyMsg::model<PassWordModel>(answer);
    std::string message = model ? model->p_message.value_or("") : std::string();
    // The back end reports a missing pay password with this exact message. Anything else,
    // including a model that cannot be read (read as an empty message), goes on to the pad.
    if (message == kNoPayPassword) return offerPasswordReset(message, "去设置");
    // The pad is kept so tiXIanBtnClick can tell from its superview that it is still up. The
    // finished entry returns through finaInputPwd.
    myPayPwdView_ = PayPwdView::showIn(screen, std::weak_ptr<PayPwdViewDelegate>(sharedAs<TiXianTypeViewController>()));
}

void TiXianTypeViewController::withdrawalAnswered(const base::Json& answer) {
    // A failed withdrawal offers the reset with the error's message, which is empty when the error
    // cannot be read.
    if (CustomError::isFailure(answer)) {
        auto error = ErrorModel::fromJson(answer);
        return offerPasswordReset(error ? error->L_msg.value_or("") : std::string(), "设置");
    }
    // The money has moved whether or not the form is still open: the wallet asks again.
    base::NotificationCenter::defaultCenter().post(WalletViewController::kBalanceChangedNotification);
    std::weak_ptr<TiXianTypeViewController> weakSelf = sharedAs<TiXianTypeViewController>();
    // The alert shows on the screen AnswerScreen picks. Once it is acknowledged, the form returns
    // to the wallet only if it still exists.
    ui::StyledAlert::show(AnswerScreen::viewOf(weakSelf.lock()), ui::StyledAlertStyle::success, "温馨提示", "提现成功",
                          "", "确定",
                          [weakSelf](int) {
                              if (auto s = weakSelf.lock()) s->returnToWallet();
                          });
}

void TiXianTypeViewController::offerPasswordReset(const std::string& text, const std::string& confirmTitle) {
    // The reset opens on the stack of the screen the alert shows on: the form, or where the
    // merchant went while the request was out.
    auto host = AnswerScreen::of(sharedAs<TiXianTypeViewController>());
    std::weak_ptr<ui::ViewController> weakHost = host;
    ui::StyledAlert::show(host ? host->view() : nullptr, ui::StyledAlertStyle::error, "错误提示", text, "取消",
                          confirmTitle, [weakHost](int index) {
                              auto s = weakHost.lock();
                              // Only the confirm button opens the reset; cancel, or a host that is
                              // gone by then, does nothing.
                              if (!s || index != ui::StyledAlert::confirmIndex) return;
                              auto reset = Router::shared().passwordReset(true, kPayPasswordTitle);
                              auto navigation = s->navigationController();
                              if (reset && navigation) navigation->pushViewController(reset, true);
                          });
}

// --- actions

void TiXianTypeViewController::finaInputPwd(PayPwdView&, const std::string& surePwd) {
    // The channel fixed at load decides which order the finished password goes into.
    if (index_ == alipay)
        zhifuBaoRequest(surePwd);
    else
        yinLian(surePwd);
}

// Single key presses on the pad are ignored; only the finished entry is used.
void TiXianTypeViewController::eachInputPwd(PayPwdView&, const std::string&) {}

void TiXianTypeViewController::returnToWallet() {
    auto self = sharedAs<TiXianTypeViewController>();  // popping releases this screen
    // The reload notice is posted before the pop, while the form is still on the stack.
    base::NotificationCenter::defaultCenter().post(WalletViewController::kReloadNotification);
    auto navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    // Pops to the screen just above the root, which the header takes as the wallet. A stack of one
    // screen is left as it is.
    if (stack.size() > 1) navigation->popToViewController(stack[1], true);
}

void TiXianTypeViewController::tiXianTypeleftBarButtonPop() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

bool TiXianTypeViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, ui::Point point) {
    auto table = recognizer.view();
    // Walks from the view hit at the point up through its ancestors, so a touch on a text field or
    // anything inside one goes to the field instead of the tap.
    for (auto v = table ? table->hitTest(point) : nullptr; v; v = v->superview())
        if (std::dynamic_pointer_cast<ui::TextField>(v)) return false;
    return true;
}

void TiXianTypeViewController::tapGesturedDetected() { view()->endEditing(true); }

void TiXianTypeViewController::touchesBegan(const ui::Touches&) {
    // viewIfLoaded avoids loading the view just to end editing in it.
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

void TiXianTypeViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "提现内存警告");
}
