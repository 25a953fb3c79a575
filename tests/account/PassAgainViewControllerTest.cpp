/*
 * Tests the reset-password screen in its two modes, the login password and the pay password, with
 * the mode chosen by setIsTiXian. Each test pushes the screen over a plain host in a navigation
 * stack through open, then fills the phone, code and two password fields through their
 * placeholders. The checks cover input limits, when the code and reset buttons are dimmed or
 * touchable, the order of local checks and whether they show an alert or an overlay, the signed
 * SMS request and its 60-second countdown, and the signed reset request for each mode. They also
 * cover what follows success or an expired-login answer. Expected signatures and ciphertext are
 * recomputed with the AccountSigning helpers.
 */
#include "account/LoginViewController.h"
#include "account/PassAgainViewController.h"
#include "net/Session.h"
#include "platform/base/Str.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/CountdownButton.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StatusIcon.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/account/AccountSigning.h"
#include "tests/support/MerchantScreensFixture.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using account_signing::cipher;
using account_signing::md5Hex;
using account_signing::userKey;

// An 11-digit number; the field texts below are the placeholders that fill uses to find each
// field.
const std::string kPhone = "13912345678";
const std::string kPhoneField = "请输入您注册的手机号";
const std::string kCodeField = "请输入您收到的验证码";

using Message = std::pair<ui::StatusIconKind, std::string>;

class PassAgainTest : public MerchantScreensFixture {
protected:
    // Pushes with animation, then waits in idle for the transition, so the screen is on top before
    // any field is filled.
    void open(bool payMode, const std::string& title = {}) {
        reset = PassAgainViewController::create();
        reset->setIsTiXian(payMode);
        reset->setTitleLabText(title);
        host = ui::ViewController::create();
        nav = showInNavigation(host);
        nav->pushViewController(reset, true);
        ASSERT_TRUE(Succeeded(idle()));
        ASSERT_EQ(nav->topViewController(), reset);
    }

    // Password placeholders depend on the mode, so tests find the fields through these helpers.
    std::string newPasswordField() const { return reset->isTiXian() ? "请输入6位提现密码" : "请输入6位登录密码"; }
    std::string againField() const { return reset->isTiXian() ? "请确认6位提现密码" : "请确认6位登录密码"; }

    void fillForm(const std::string& phone, const std::string& code, const std::string& password,
                  const std::string& again) {
        ASSERT_TRUE(Succeeded(fill(kPhoneField, phone)));
        ASSERT_TRUE(Succeeded(fill(kCodeField, code)));
        ASSERT_TRUE(Succeeded(fill(newPasswordField(), password)));
        ASSERT_TRUE(Succeeded(fill(againField(), again)));
    }

    // The message overlays standing on the screen's view now.
    std::vector<Message> messages() const {
        std::vector<Message> out;
        for (auto& overlay : ui::ProgressOverlay::overlaysOn(*reset->view()))
            if (auto icon = std::dynamic_pointer_cast<ui::StatusIcon>(overlay->customView()))
                out.emplace_back(icon->kind(), overlay->labelText());
        return out;
    }

    std::vector<std::shared_ptr<ui::StyledAlert>> alerts() const { return ui::StyledAlert::alertsOn(*reset->view()); }

    // Both interaction and alpha are checked: a dimmed button has interaction off and alpha 0.7, a
    // live one has interaction on and alpha 1.0.
    static bool touchable(const ui::View& button) {
        return button.isUserInteractionEnabled() && button.alpha() == 1.0;
    }
    static bool dimmed(const ui::View& button) { return !button.isUserInteractionEnabled() && button.alpha() == 0.7; }

    std::shared_ptr<PassAgainViewController> reset;
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<ui::NavigationController> nav;
};

// In login mode the title shows the default whether a title is given or empty; in pay mode the
// given title is shown.
TEST_F(PassAgainTest, TitleAndPlaceholdersFollowTheMode) {
    struct Case {
        bool payMode;
        std::string title, shown, password, again;
    } cases[] = {
        {false, "重置登录密码", "重置密码", "请输入6位登录密码", "请确认6位登录密码"},
        {false, "", "重置密码", "请输入6位登录密码", "请确认6位登录密码"},
        {true, "设置提现密码", "设置提现密码", "请输入6位提现密码", "请确认6位提现密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        open(c.payMode, c.title);
        EXPECT_EQ(reset->titleLab()->text(), c.shown);
        EXPECT_FALSE(nav->isNavigationBarHidden());
        std::vector<std::string> placeholders;
        for (auto& f : {reset->phoneNum(), reset->yanZhengMa(), reset->miMa(), reset->miMaAgain()}) {
            ASSERT_TRUE(f);
            placeholders.push_back(f->placeholder());
            EXPECT_EQ(f->keyboardType(), ui::KeyboardType::numberPad);
            EXPECT_EQ(f->font().pointSize, 15);
        }
        EXPECT_EQ(placeholders, (std::vector<std::string>{kPhoneField, kCodeField, c.password, c.again}));
        EXPECT_FALSE(reset->phoneNum()->isSecureTextEntry());
        EXPECT_FALSE(reset->yanZhengMa()->isSecureTextEntry());
        EXPECT_TRUE(reset->miMa()->isSecureTextEntry());
        EXPECT_TRUE(reset->miMaAgain()->isSecureTextEntry());
    }
}

TEST_F(PassAgainTest, CodeButtonSitsOverTheNumberRowBelowTheBar) {
    open(false);
    auto win = window();
    // Window coordinates let the row and the code button be compared directly; 64 is the bottom of
    // the status bar plus the navigation bar.
    ui::Rect row = reset->phoneNum()->convertRectTo(reset->phoneNum()->bounds(), win.get());
    ui::Rect code = reset->countDownCode()->convertRectTo(reset->countDownCode()->bounds(), win.get());
    EXPECT_GE(row.y(), 64.0);  // the first row is not under the bar
    EXPECT_GT(code.y(), row.y());
    // The code button lies vertically inside the number row.
    EXPECT_LT(code.maxY(), row.maxY());
    EXPECT_TRUE(isVisible("获取验证码"));
    EXPECT_TRUE(isVisible("重置"));
}

TEST_F(PassAgainTest, LimitsByPositionAndButtonStatesOnEveryChange) {
    open(false);
    auto code = reset->countDownCode();
    auto setBtn = reset->setBtn();
    EXPECT_TRUE(dimmed(*code));
    EXPECT_TRUE(dimmed(*setBtn));

    // Ten digits keep the code button dimmed; the eleventh enables it, and a twelfth typed digit
    // is refused.
    ASSERT_TRUE(Succeeded(fill(kPhoneField, "1391234567")));
    EXPECT_TRUE(dimmed(*code));
    EXPECT_TRUE(dimmed(*setBtn));
    ASSERT_TRUE(Succeeded(type("8")));
    EXPECT_TRUE(touchable(*code));
    auto refused = type("9");
    EXPECT_NE(refused.line().find("refused"), std::string::npos) << refused.line();
    EXPECT_EQ(reset->phoneNum()->text(), kPhone);

    ASSERT_TRUE(Succeeded(fill(kCodeField, "12345678901234")));  // the code has no limit
    EXPECT_EQ(reset->yanZhengMa()->text(), "12345678901234");
    // Each password field takes at most six characters, and reset becomes touchable only when both
    // have six.
    ASSERT_TRUE(Succeeded(fill("请输入6位登录密码", "12345")));
    ASSERT_TRUE(Succeeded(fill("请确认6位登录密码", "12345")));
    EXPECT_TRUE(dimmed(*setBtn));
    ASSERT_TRUE(Succeeded(type("6")));
    EXPECT_TRUE(dimmed(*setBtn));  // the first password still has five
    // Filling seven characters keeps the first six.
    ASSERT_TRUE(Succeeded(fill("请输入6位登录密码", "1234567")));
    EXPECT_EQ(reset->miMa()->text(), "123456");
    EXPECT_TRUE(touchable(*setBtn));

    // A paste before the end is judged by where it starts, not by the length it makes.
    EXPECT_TRUE(reset->miMa()->replaceRange(0, 0, "9"));
    EXPECT_EQ(reset->miMa()->text(), "9123456");
    EXPECT_TRUE(reset->phoneNum()->replaceRange(10, 0, "0"));
    EXPECT_EQ(base::Str::utf16Length(reset->phoneNum()->text()), 12u);
    EXPECT_TRUE(dimmed(*code));
    EXPECT_TRUE(dimmed(*setBtn));

    ASSERT_TRUE(Succeeded(fill(kPhoneField, kPhone)));
    // An empty code dims reset even with a valid number and passwords.
    ASSERT_TRUE(Succeeded(fill(kCodeField, "")));
    EXPECT_TRUE(touchable(*code));
    EXPECT_TRUE(dimmed(*setBtn));
}

// setText bypasses the input limits, and calling setBtnClick bypasses the dimmed button, so
// invalid values reach the checks. The checks run in order: matching passwords first (even with a
// 10-digit number), then the number's length, then the password's length. Pay mode reports
// password length with an error overlay; every other failure shows a warning alert.
TEST_F(PassAgainTest, ResetChecksInOrderSendNothing) {
    struct Case {
        bool payMode;
        std::string phone, password, again, text;
        bool overlay;
    } cases[] = {
        {false, "1391234567", "123456", "654321", "两次密码不一致", false},
        {true, "1391234567", "123456", "654321", "两次密码不一致", false},
        {false, "1391234567", "123456", "123456", "主人,手机号不是11位呦!", false},
        {false, "139123456789", "1234567", "1234567", "主人,手机号不是11位呦!", false},
        {false, kPhone, "1234567", "1234567", "密码的长度为6位", false},
        {true, kPhone, "1234567", "1234567", "提现密码长度为6位", true},
        {true, kPhone, "12345", "12345", "提现密码长度为6位", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + (c.payMode ? " pay" : " login") + " " + c.phone + " " + c.password);
        open(c.payMode);
        reset->phoneNum()->setText(c.phone);
        reset->yanZhengMa()->setText("123456");
        reset->miMa()->setText(c.password);
        reset->miMaAgain()->setText(c.again);
        reset->setBtnClick();
        if (c.overlay) {
            EXPECT_TRUE(alerts().empty());
            EXPECT_EQ(messages(), (std::vector<Message>{{ui::StatusIconKind::error, c.text}}));
        } else {
            auto shown = alerts();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->style(), ui::StyledAlertStyle::warning);
            EXPECT_EQ(shown[0]->title(), "温馨提示");
            EXPECT_EQ(shown[0]->detail(), c.text);
            EXPECT_FALSE(shown[0]->cancelButton());
            EXPECT_EQ(shown[0]->confirmButton()->currentTitle(), "我知道了");
            EXPECT_TRUE(messages().empty());
        }
        ASSERT_TRUE(Succeeded(idle()));
        // No check that fails sends a request.
        EXPECT_EQ(server().requestCount(), 0u);
    }
}

TEST_F(PassAgainTest, SmsCodeRequestIsSignedAndCountsDown) {
    server().on("POST", "/api/SendSMS", StubServer::Reply::json({{"retvalue", 0}, {"msg", "验证码已发送"}}));
    open(false);
    ASSERT_TRUE(Succeeded(fill(kPhoneField, kPhone)));
    ASSERT_TRUE(Succeeded(tap("获取验证码")));
    ASSERT_TRUE(Succeeded(expect("验证码已发送")));

    auto sent = server().lastRequest("/api/SendSMS");
    ASSERT_TRUE(sent);
    auto names = sent->formNames();
    // The SMS form carries only phone and sign, where sign is the MD5 hex of "phone=<number>&key="
    // plus userKey of the number.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"phone", "sign"}));
    EXPECT_EQ(sent->field("phone"), kPhone);
    EXPECT_EQ(sent->field("sign"), md5Hex("phone=" + kPhone + "&key=" + userKey(kPhone)));
    EXPECT_EQ(messages(), (std::vector<Message>{{ui::StatusIconKind::success, "验证码已发送"}}));

    auto code = reset->countDownCode();
    EXPECT_FALSE(code->isEnabled());
    // The countdown starts at 60 and drops by one each second; after 60 s the button is enabled
    // again, and only one request was sent.
    EXPECT_EQ(code->currentTitle(), "剩余60秒");
    ASSERT_TRUE(Succeeded(wait(1)));
    EXPECT_EQ(code->currentTitle(), "剩余59秒");
    ASSERT_TRUE(Succeeded(wait(59)));
    EXPECT_TRUE(code->isEnabled());
    EXPECT_EQ(code->currentTitle(), "获取验证码");
    EXPECT_EQ(server().requestsTo("/api/SendSMS").size(), 1u);
}

// An error answer shows only an error overlay, yet the countdown still starts.
TEST_F(PassAgainTest, SmsErrorAnswerIsAnErrorOnlyAndStillThrottles) {
    server().on("POST", "/api/SendSMS", StubServer::Reply::json({{"retvalue", -1}, {"msg", "该手机号未注册"}}));
    open(true, "重置提现密码");
    ASSERT_TRUE(Succeeded(fill(kPhoneField, kPhone)));
    ASSERT_TRUE(Succeeded(tap("获取验证码")));
    ASSERT_TRUE(Succeeded(expect("该手机号未注册")));
    EXPECT_EQ(messages(), (std::vector<Message>{{ui::StatusIconKind::error, "该手机号未注册"}}));
    EXPECT_EQ(reset->countDownCode()->currentTitle(), "剩余60秒");
    EXPECT_FALSE(reset->countDownCode()->isEnabled());
}

// A transport failure or an expired-login answer leaves the button enabled and not counting, with
// no success overlay. After a transport failure a second tap sends again, and clearRequests per
// case makes the count of 2 belong to this case.
TEST_F(PassAgainTest, SmsFailuresWithoutACountLeaveTheButtonUsable) {
    struct Case {
        std::string name;
        StubServer::Reply reply;
        std::string shown;
    } cases[] = {
        {"transport", StubServer::Reply::text("down", 500), ""},
        {"expired", StubServer::Reply::json({{"retvalue", -1}, {"msg", "登录失效,请重新登录!"}}), "登录失效了,请重新登录!"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().on("POST", "/api/SendSMS", c.reply);
        server().clearRequests();
        open(false);
        ASSERT_TRUE(Succeeded(fill(kPhoneField, kPhone)));
        ASSERT_TRUE(Succeeded(tap("获取验证码")));
        ASSERT_TRUE(Succeeded(idle()));
        auto code = reset->countDownCode();
        EXPECT_TRUE(code->isEnabled());
        EXPECT_FALSE(code->isCounting());
        EXPECT_EQ(code->currentTitle(), "获取验证码");
        if (!c.shown.empty()) {
            EXPECT_TRUE(isVisible(c.shown));
        }
        for (auto& m : messages()) EXPECT_NE(m.first, ui::StatusIconKind::success) << m.second;
        if (c.name == "transport") {
            ASSERT_TRUE(Succeeded(tap("获取验证码")));
            ASSERT_TRUE(Succeeded(idle()));
            EXPECT_EQ(server().requestsTo("/api/SendSMS").size(), 2u);
        }
    }
}

// Called directly with ten digits, getCode shows an error overlay, sends nothing, and leaves the
// button enabled.
TEST_F(PassAgainTest, NumberShorterThanElevenIsRefusedBeforeSending) {
    open(false);
    reset->phoneNum()->setText("1391234567");
    reset->getCode();
    EXPECT_TRUE(reset->countDownCode()->isEnabled());
    EXPECT_EQ(messages(), (std::vector<Message>{{ui::StatusIconKind::error, "请输入正确的11位手机号"}}));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(server().requestCount(), 0u);
}

// Login mode posts to UpdatePwd with shop id 0; pay mode posts to UpdatePayPwd with shop id 42.
// The sign is the MD5 hex of the fields in alphabetical order, joined with & and followed by
// "&key=" plus userKey. The password is sent as the cipher of the typed text.
TEST_F(PassAgainTest, ResetIsSignedWithTheModesShopIdAndPath) {
    struct Case {
        bool payMode;
        std::string path, shopid;
    } cases[] = {{false, "/api/UpdatePwd", "0"}, {true, "/api/UpdatePayPwd", "42"}};
    server().on("POST", "/api/UpdatePwd", StubServer::Reply::json({{"retvalue", -1}, {"msg", "验证码错误"}}));
    server().on("POST", "/api/UpdatePayPwd", StubServer::Reply::json({{"retvalue", -1}, {"msg", "验证码错误"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server().clearRequests();
        open(c.payMode);
        fillForm(kPhone, "246810", "112233", "112233");
        ASSERT_TRUE(Succeeded(tap("重置")));
        ASSERT_TRUE(Succeeded(expect("验证码错误")));
        auto sent = server().lastRequest(c.path);
        ASSERT_TRUE(sent);
        EXPECT_EQ(server().requestCount(), 1u);
        auto names = sent->formNames();
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
                  (std::set<std::string>{"password", "phone", "random", "shopid", "sign"}));
        std::string encrypted = cipher("112233");
        EXPECT_EQ(sent->field("password"), encrypted);
        EXPECT_EQ(sent->field("phone"), kPhone);
        EXPECT_EQ(sent->field("random"), "246810");
        EXPECT_EQ(sent->field("shopid"), c.shopid);
        EXPECT_EQ(sent->field("sign"), md5Hex("password=" + encrypted + "&phone=" + kPhone + "&random=246810&shopid=" +
                                              c.shopid + "&key=" + userKey(kPhone)));
        // An error answer is shown and ends there.
        EXPECT_EQ(messages(), (std::vector<Message>{{ui::StatusIconKind::error, "验证码错误"}}));
        EXPECT_TRUE(alerts().empty());
        EXPECT_EQ(nav->topViewController(), reset);
    }
}

// The server's expired-login text, with full-width punctuation and an extra "!", is still
// recognised and shown in the standard wording.
TEST_F(PassAgainTest, ExpiredLoginOnResetOffersTheLoginAgain) {
    server().on("POST", "/api/UpdatePayPwd",
                StubServer::Reply::json({{"retvalue", -1}, {"msg", "登录失效，请重新登录！!"}}));
    open(true, "重置提现密码");
    fillForm(kPhone, "246810", "112233", "112233");
    ASSERT_TRUE(Succeeded(tap("重置")));
    ASSERT_TRUE(Succeeded(expect("登录失效了,请重新登录!")));
    // Cancel closes the prompt and leaves the stack in place; choosing login presents a modal
    // login over the stack, which keeps the reset screen.
    ASSERT_TRUE(Succeeded(tap("取消")));
    EXPECT_EQ(window()->topViewController(), nav);
    ASSERT_TRUE(Succeeded(tap("重置")));
    ASSERT_TRUE(Succeeded(expect("登录失效了,请重新登录!")));
    ASSERT_TRUE(Succeeded(tap("登录")));
    ASSERT_TRUE(Succeeded(idle()));
    auto relogin = std::dynamic_pointer_cast<LoginViewController>(window()->topViewController());
    ASSERT_TRUE(relogin);
    EXPECT_TRUE(relogin->isMoTai());
    EXPECT_EQ(nav->topViewController(), reset);
}

// Pay-mode success shows a success alert titled with the answer's message and an empty detail.
TEST_F(PassAgainTest, PayModeSuccessAlertPopsOnlyOnIKnow) {
    server().on("POST", "/api/UpdatePayPwd", StubServer::Reply::json({{"retvalue", 0}, {"msg", "提现密码修改成功"}}));
    open(true, "重置提现密码");
    fillForm(kPhone, "246810", "112233", "112233");
    ASSERT_TRUE(Succeeded(tap("重置")));
    ASSERT_TRUE(Succeeded(idle()));
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->style(), ui::StyledAlertStyle::success);
    EXPECT_EQ(shown[0]->title(), "提现密码修改成功");
    EXPECT_EQ(shown[0]->detail(), "");
    // Cancel keeps the reset screen; only the confirm button pops back to the host.
    ASSERT_TRUE(Succeeded(tap("取消")));
    EXPECT_EQ(nav->topViewController(), reset);

    ASSERT_TRUE(Succeeded(tap("重置")));
    ASSERT_TRUE(Succeeded(idle()));
    ASSERT_TRUE(Succeeded(tap("我知道了")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(nav->topViewController(), host);
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("userName"), kAccount);  // pay mode leaves it
}

// Forgot password on the pushed login opens the reset screen in login mode with the default title.
TEST_F(PassAgainTest, LoginModeSuccessFromTheLoginScreen) {
    server().on("POST", "/api/UpdatePwd", StubServer::Reply::json({{"retvalue", 0}, {"msg", "密码重置成功"}}));
    auto login = LoginViewController::create();
    nav = showInNavigation(login);
    ASSERT_EQ(login->miMaTextF()->text(), kPassword);
    ASSERT_TRUE(Succeeded(tap("忘记密码?")));
    reset = std::dynamic_pointer_cast<PassAgainViewController>(nav->topViewController());
    ASSERT_TRUE(reset);
    EXPECT_FALSE(reset->isTiXian());
    EXPECT_EQ(reset->titleLab()->text(), "重置密码");

    fillForm(kPhone, "246810", "112233", "112233");
    ASSERT_TRUE(Succeeded(tap("重置")));
    EXPECT_TRUE(Succeeded(expect("密码重置成功,请重新登录")));
    ASSERT_TRUE(Succeeded(idle()));

    // The block the login screen gave: its password field and the stored password are gone.
    EXPECT_EQ(login->miMaTextF()->text(), "");
    EXPECT_EQ(Session::password(), "");
    EXPECT_FALSE(login->loginBtn()->isUserInteractionEnabled());
    // The log-in-again action presents a modal login over the stack, which keeps the reset screen.
    auto relogin = std::dynamic_pointer_cast<LoginViewController>(window()->topViewController());
    ASSERT_TRUE(relogin);
    EXPECT_NE(relogin, login);
    EXPECT_TRUE(relogin->isMoTai());
    EXPECT_EQ(nav->topViewController(), reset);
    // After a login-mode reset, the stored user name becomes the reset number.
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("userName"), kPhone);
}

// The login that asks to sign in again after a reset shows the number just reset, and the
// reset form's number pad no longer stands over it.
TEST_F(PassAgainTest, TheLoginAfterAResetShowsTheResetNumberWithoutTheFormsKeyboard) {
    server().on("POST", "/api/UpdatePwd", StubServer::Reply::json({{"retvalue", 0}, {"msg", "密码重置成功"}}));
    open(false);
    fillForm(kPhone, "246810", "112233", "112233");
    // The number pad is up while the form is being filled.
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    ASSERT_TRUE(Succeeded(tap("重置")));
    ASSERT_TRUE(Succeeded(idle()));
    auto relogin = std::dynamic_pointer_cast<LoginViewController>(window()->topViewController());
    ASSERT_TRUE(relogin);
    EXPECT_EQ(relogin->userTextF()->text(), kPhone);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    // Typed text reaches the new login's password field, not the reset form's last field.
    ASSERT_TRUE(Succeeded(fill("密码", "112233")));
    EXPECT_EQ(relogin->miMaTextF()->text(), "112233");
    EXPECT_FALSE(reset->miMaAgain()->isFirstResponder());
}

// On a login presented modally, neither forgot password nor register opens a new screen.
TEST_F(PassAgainTest, ForgotPasswordDoesNothingOnTheModalLogin) {
    auto login = LoginViewController::create();
    auto root = ui::ViewController::create();
    showRoot(root);
    root->presentViewController(login, false);
    ASSERT_TRUE(Succeeded(idle()));
    ASSERT_TRUE(Succeeded(tap("忘记密码?")));
    ASSERT_TRUE(Succeeded(tap("注册新用户")));
    EXPECT_EQ(window()->topViewController(), login);
}

}  // namespace
