/*
 * Builds the sign-in screen and runs the login. An 11-unit number and a 6-unit password enable the
 * button, and loginClick posts a signed form to api/Login. loginAnswered then stores the shop's
 * data in Session, registers the push alias and picks the next step. A shop without a position
 * gets the location map, and a modal login over a start-up login finishes that login's sign-in.
 * Any other modal login is dismissed; otherwise the home screen follows. Text-change notifications
 * on both fields call change(), and the delegate filter limits what can be typed.
 */
#include "account/LoginViewController.h"

#include "account/LoginModel.h"
#include "account/MapViewController.h"
#include "account/PassAgainViewController.h"
#include "account/RegisteViewController.h"
#include "app/AppWindow.h"
#include "app/Router.h"
#include "app/MemoryWarning.h"
#include "app/Theme.h"
#include "net/CustomError.h"
#include "net/Address.h"
#include "net/Overlay.h"
#include "net/Session.h"
#include "net/SignedForm.h"
#include "net/SecureHelper.h"
#include "net/StandardFailure.h"
#include "net/Tool.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/Str.h"
#include "platform/services/PushClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace {

// Any text made only of these characters passes, including an empty replacement, so deletions are
// never blocked here.
constexpr const char* kAccountCharacters = "0123456789\n";
// What "%f" prints for a coordinate of 0, which is the value LoginModel keeps when the answer has
// none.
constexpr const char* kNoPosition = "0.000000";

bool onlyAccountCharacters(const std::string& text) {
    return text.find_first_not_of(kAccountCharacters) == std::string::npos;
}

// Every field gets the number pad, the password included; the caller turns on secure entry where
// needed.
std::shared_ptr<ui::TextField> makeField(const ui::Rect& frame, const std::string& placeholder) {
    auto field = ui::TextField::create(frame);
    field->setBorderStyle(ui::TextBorderStyle::none);
    field->setPlaceholder(placeholder);
    field->setClearButtonMode(ui::TextFieldViewMode::whileEditing);
    field->setKeyboardType(ui::KeyboardType::numberPad);
    return field;
}

}  // namespace

// Made as a shared_ptr because view building and the request callbacks call sharedAs on this
// controller.
std::shared_ptr<LoginViewController> LoginViewController::create() { return std::make_shared<LoginViewController>(); }

LoginViewController::~LoginViewController() = default;

// The logo is built first and the panel after it; bottomView ends with change(), so the button
// matches any prefilled text.
void LoginViewController::viewDidLoad() {
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::defaultStyle);
    view()->setBackgroundColor(ui::Color::whiteColor());
    logoImg();
    bottomView();
}

void LoginViewController::logoImg() {
    double width = ui::Screen::main().bounds().width();
    auto logo = ui::ImageView::create(ui::Rect(0, 0, 110, 129));
    logo->setImage(ui::Image::named("logo_shanghulogin"));
    logo->setCenter({width / 2, 124});
    view()->addSubview(logo);
}

void LoginViewController::bottomView() {
    auto bounds = ui::Screen::main().bounds();
    double w = bounds.width();
    double h = bounds.height();
    // On a 375×667 screen the panel sits at x 20, y 225 (375/3 + 100), 335 wide and 186.75 high;
    // the button takes its lowest quarter, 46.69 high from y 140.06.
    ui::Rect panelFrame(20, w / 3 + 100, w - 40, h / 4 + 20);
    auto panel = ui::View::create(panelFrame);
    double pw = panelFrame.width();
    double ph = panelFrame.height();
    view()->addSubview(panel);

    // The fields get the controller only as a weak pointer, so they do not keep it alive.
    std::weak_ptr<ui::TextFieldDelegate> self = sharedAs<LoginViewController>();

    auto userIcon = ui::ImageView::create(ui::Rect(0, 5, 25, 25));
    userIcon->setImage(ui::Image::named("icon_01_user"));
    panel->addSubview(userIcon);
    userTextF_ = makeField(ui::Rect(40, 5, pw - 105, 25), "手机号");
    // Prefills the stored number: the one saved by the last login, or the one a password reset has
    // just stored.
    userTextF_->setText(Session::userName.value());
    userTextF_->setDelegate(self);
    panel->addSubview(userTextF_);

    auto firstLine = ui::View::create(ui::Rect(0, 35, pw, 2));
    firstLine->setBackgroundColor(Theme::accentColor());
    panel->addSubview(firstLine);

    auto passwordIcon = ui::ImageView::create(ui::Rect(0, 60, 25, 25));
    passwordIcon->setImage(ui::Image::named("icon_02_password"));
    panel->addSubview(passwordIcon);
    miMaTextF_ = makeField(ui::Rect(40, 60, pw - 105, 25), "密码");
    // Read only here, so mimaNill_ must be set before the view loads.
    miMaTextF_->setText(mimaNill_ ? std::string() : Session::password());
    miMaTextF_->setSecureTextEntry(true);
    miMaTextF_->setDelegate(self);
    panel->addSubview(miMaTextF_);

    auto secondLine = ui::View::create(ui::Rect(0, 90, pw, 2));
    secondLine->setBackgroundColor(Theme::accentColor());
    panel->addSubview(secondLine);

    std::weak_ptr<LoginViewController> weakSelf = sharedAs<LoginViewController>();
    loginBtn_ = ui::Button::create(ui::Rect(0, ph * 3 / 4, pw, ph / 4), ui::ButtonType::custom);
    loginBtn_->setTitle("登录");
    loginBtn_->setBackgroundImage(ui::Image::named("btn_02_middle"));
    loginBtn_->setTintColor(ui::Color::whiteColor());
    // Each handler holds a weak pointer and does nothing once the controller is gone, so the
    // buttons do not keep it alive.
    loginBtn_->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->loginClick();
    }, ui::ControlEvent::touchUpInside);
    panel->addSubview(loginBtn_);

    // The two links under the panel; they act only on a navigation stack.
    double linksY = panelFrame.maxY() + 15;
    auto forgot = ui::Button::create(ui::Rect(20, linksY, 100, 30), ui::ButtonType::custom);
    forgot->setTitle("忘记密码?");
    forgot->setTitleColor(Theme::accentColor());
    forgot->titleLabel()->setFont(ui::Font::systemFont(14));
    forgot->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::left);
    forgot->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->fogetMiMa();
    }, ui::ControlEvent::touchUpInside);
    view()->addSubview(forgot);
    auto registration = ui::Button::create(ui::Rect(w - 120, linksY, 100, 30), ui::ButtonType::custom);
    registration->setTitle("注册新用户");
    registration->setTitleColor(Theme::accentColor());
    registration->titleLabel()->setFont(ui::Font::systemFont(14));
    registration->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::right);
    registration->addTarget(weakSelf, [weakSelf](ui::Control&) {
        if (auto s = weakSelf.lock()) s->newUser();
    }, ui::ControlEvent::touchUpInside);
    view()->addSubview(registration);

    auto& center = base::NotificationCenter::defaultCenter();
    // Drops the tokens from any earlier build, so a rebuilt view watches only its new fields.
    changeObservers_.clear();
    for (const auto& field : {userTextF_, miMaTextF_}) {
        changeObservers_.push_back(center.addObserver(ui::TextField::textDidChangeNotification, field.get(),
                                                      [weakSelf](const base::Notification&) {
                                                          if (auto s = weakSelf.lock()) s->change();
                                                      }));
    }
    // Sets the starting state: a stored 11-digit number and a 6-digit password make the button
    // usable at once.
    change();
}

void LoginViewController::change() {
    if (!loginBtn_ || !userTextF_ || !miMaTextF_) return;
    // Both lengths are counted in UTF-16 units; for example, 11 and 6 enable the button. Any other
    // pair leaves it dimmed to 0.7 and untouchable.
    bool ready = base::Str::utf16Length(userTextF_->text()) == kAccountLength &&
                 base::Str::utf16Length(miMaTextF_->text()) == kPasswordLength;
    loginBtn_->setUserInteractionEnabled(ready);
    loginBtn_->setAlpha(ready ? 1.0 : 0.7);
}

bool LoginViewController::textFieldShouldChangeCharactersInRange(ui::TextField& field, size_t location, size_t length,
                                                                 const std::string& replacement) {
    (void)length;
    bool isAccount = &field == userTextF_.get();
    bool isPassword = &field == miMaTextF_.get();
    // Only the edit's start is checked: typing a 12th digit at location 11, or a 7th password
    // character at location 6, is refused.
    if (isAccount && location >= kAccountLength) return false;
    if (isPassword && location >= kPasswordLength) return false;
    // The character check applies to the account field only; a space or a letter there shows the
    // alert and drops the edit.
    if (isAccount && !onlyAccountCharacters(replacement)) {
        ui::AlertView::create("提示", "11位手机号为数字且不能有空格", {}, "确定")->show();
        return false;
    }
    return true;
}

void LoginViewController::touchesBegan(const ui::Touches& touches) {
    (void)touches;
    // A touch outside the fields closes the keyboard.
    if (auto v = viewIfLoaded()) v->endEditing(true);
}

void LoginViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // A modal login without a navigation controller skips the bar settings and only sets the
    // status bar.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, animated);
        navigation->navigationBar()->setTintColor(ui::Color::whiteColor());
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::defaultStyle);
}

void LoginViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Leaves light status-bar content for the next screens; this white screen sets the dark
    // default on load and on appear.
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::lightContent);
}

void LoginViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    MemoryWarning::apply(*this, "登录内存警告");
}

void LoginViewController::loginClick() {
    auto screen = view();
    screen->endEditing(true);
    const std::string account = userTextF_->text();
    const std::string password = miMaTextF_->text();
    size_t units = base::Str::utf16Length(account);
    // A unit for which utf8LengthOfUtf16Unit reports 3 rejects the number before its length is
    // checked.
    for (size_t i = 0; i < units; ++i) {
        if (base::Str::utf8LengthOfUtf16Unit(account, i) == 3) {
            showError(kWrongNumberText, screen);
            return;
        }
    }
    if (units != kAccountLength) {
        showError(kWrongNumberText, screen);
        return;
    }
    // The form is signed for the number; only the password is encrypted, and the account goes as
    // typed.
    auto form = SignedForm::forNumber(account)
                    .field("account", account)
                    .field("password", SecureHelper::encryptWithContext(password));
    signStr_ = form.sign();
    auto self = sharedAs<LoginViewController>();
    // The answer block holds a strong reference, so the controller lives until the answer arrives.
    Tool::POST(Address::backend("api/Login"), screen, form.form(),
               [self](const base::Json& answer) { self->loginAnswered(answer); }, standardFailure());
    screen->endEditing(true);
}

void LoginViewController::loginAnswered(const base::Json& answer) {
    // CustomError::check shows the error itself; nothing is stored from an error answer.
    if (CustomError::check(answer, view()).error) return;

    auto model = LoginModel::fromJson(answer);
    // An unreadable answer becomes an empty model. Its empty optionals go to storeOrRemove, and
    // its zero coordinates lead to the location map.
    if (!model) model = std::make_shared<LoginModel>();
    auto self = sharedAs<LoginViewController>();  // the steps below may replace or dismiss this screen
    // Read before the Session writes, because the same text is used for the user name and the push
    // alias.
    const std::string account = userTextF_->text();

    Session::token.storeOrRemove(model->L_token);
    Session::userName.storeOrRemove(account);
    Session::setPassword(miMaTextF_->text());  // never in the plain settings file
    Session::qrcode.storeOrRemove(model->L_qrcode);
    // Stored as read, so an answer without a shop id stores 0.
    Session::shopId.set(model->L_shopid);
    Session::shopphone.storeOrRemove(model->L_shopphone);
    Session::goldsalesman.storeOrRemove(model->L_goldsalesman);
    Session::goldsalesmanphone.storeOrRemove(model->L_goldsalesmanphone);
    Session::shopbio.storeOrRemove(model->L_shopbio);
    Session::shopaddress.storeOrRemove(model->L_shopaddress);
    Session::contactsname.storeOrRemove(model->L_contactsname);
    Session::shopname.storeOrRemove(model->L_shopname);
    Session::picture.storeOrRemove(model->L_picture);
    saveUserName();

    // Registers the number as the push alias; tagsAliasCallback only logs the result.
    services::PushClient::shared().setAlias(account, &LoginViewController::tagsAliasCallback);

    // Runs on every successful path, before any of the branches below, the location map included.
    if (returnBoolBlock_) returnBoolBlock_(true);

    std::string latitude = base::stringWithFormat("%f", static_cast<double>(model->L_Latitude));
    std::string longitude = base::stringWithFormat("%f", static_cast<double>(model->L_Longitude));
    // A shop with no coordinates, or one saved at 0,0, prints "0.000000" twice and gets the map.
    // The map's isLogin makes it dismiss itself on exit, and no home screen is shown on this path.
    if (latitude == kNoPosition && longitude == kNoPosition) {
        openLocationMap();
        return;
    }
    // Only a modal login looks for a start-up login under it.
    if (auto startUp = isMoTai_ ? startUpLoginUnder() : nullptr) {
        // Signed in over the screens before signing in: dismissing would leave the merchant
        // there, signed in. Go on as the start-up login does.
        if (startUp->returnBoolBlock_) startUp->returnBoolBlock_(true);
        showHome(model->L_picture.value_or(""), model->L_shopname.value_or(""));
        showSuccess(kSucceededText);
        return;
    }
    if (isMoTai_) {
        showSuccess(kSucceededText);
        // Copied out, so the completion calls the block even if this controller has gone by then.
        auto block = returnIsLoginBlock_;
        dismissViewController(true, [block] {
            if (block) block(true);
        });
        return;
    }
    // A login that is not modal is replaced by the home screen.
    showHome(model->L_picture.value_or(""), model->L_shopname.value_or(""));
    showSuccess(kSucceededText);
}

void LoginViewController::saveUserName() {
    // Stores an empty number when the field was never built.
    Session::userName.set(userTextF_ ? userTextF_->text() : std::string());
}

void LoginViewController::tagsAliasCallback(int code, const std::vector<std::string>& tags, const std::string& alias) {
    (void)tags;
    // Only the result code and the alias are logged; the tags are ignored.
    base::Log::format("%d, \nalias: %@\n", code, alias);
}

void LoginViewController::fogetMiMa() {
    auto navigation = navigationController();
    // Only a login inside a navigation stack can push the reset screen; in any other case the link
    // does nothing.
    if (!navigation) return;
    auto reset = PassAgainViewController::create();
    std::weak_ptr<LoginViewController> weakSelf = sharedAs<LoginViewController>();
    // After a finished reset, the password is cleared from Session even if this screen is gone;
    // the field and the button are updated only while it is alive.
    reset->returnBool([weakSelf](bool done) {
        if (!done) return;
        if (auto s = weakSelf.lock(); s && s->miMaTextF_) {
            s->miMaTextF_->setText("");
            s->change();
        }
        Session::removePassword();
    });
    navigation->pushViewController(reset, true);
}

void LoginViewController::newUser() {
    auto navigation = navigationController();
    // Like the reset link, registration needs a navigation stack.
    if (!navigation) return;
    navigation->pushViewController(RegisteViewController::create(), true);
}

void LoginViewController::openLocationMap() {
    auto map = MapViewController::create();
    // isLogin makes the map dismiss itself on exit and skip the map-cloud update.
    map->setIsLogin(true);
    presentViewController(map, true);
}

std::shared_ptr<LoginViewController> LoginViewController::startUpLoginUnder() const {
    auto window = AppWindow::current();
    // Only a navigation controller at the window's root is searched, and only its first controller
    // is checked.
    auto stack = window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
    if (!stack || stack->viewControllers().empty()) return nullptr;
    auto root = std::dynamic_pointer_cast<LoginViewController>(stack->viewControllers().front());
    // Rejects this screen itself and any other modal login; for example, a modal login opened over
    // a start-up login after a password reset gets that start-up login back.
    if (!root || root.get() == this || root->isMoTai_) return nullptr;
    return root;
}

void LoginViewController::showHome(const std::string& picture, const std::string& shopName) {
    Router::shared().showHome(picture, shopName);
}
