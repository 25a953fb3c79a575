/*
 * Tests the login screen against a stub server: the field rules, the sign-in button's enabled
 * state, the exact signed form it posts, what a success stores in defaults, the keychain and the
 * push alias, and which screen follows. LoginTest shows the screen either pushed in a navigation
 * controller or presented modally by LoginAgain over a plain host. Its signIn helper fills both
 * fields, taps the button and waits for idle, so checks that follow see the answer fully handled.
 * Tests that build a new screen for each table case reset the shared application first.
 */
#include "account/LoginAgain.h"
#include "account/LoginViewController.h"
#include "app/Router.h"
#include "net/Session.h"
#include "shell/AppDelegate.h"
#include "platform/base/Keychain.h"
#include "platform/base/Str.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/StatisticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextEngine.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/account/AccountSigning.h"
#include "tests/support/AppFixture.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Eleven digits and six characters: in the tests below, only this pair of lengths turns the
// sign-in button on.
const std::string kAccount = "13812345678";
const std::string kPassword = "654321";

// With the default, nonzero position the map does not open after sign-in; pass 0, 0 to make it
// open.
base::Json shop(double latitude = 30.5, double longitude = 104.06) {
    return {{"latitude", latitude}, {"longitude", longitude}, {"shopid", 12}, {"shopname", "老王面馆"},
            {"picture", "http://img/p.jpg"}, {"qrcode", "QR12"}, {"shopphone", "02880000000"},
            {"goldsalesman", "李四"}, {"goldsalesmanphone", "13900000000"}, {"shopbio", "好吃"},
            {"shopaddress", "人民南路1号"}, {"contactsname", "王五"}};
}

// The success envelope: retvalue 0 and the token tok-1, which the tests then look for in user
// defaults.
base::Json answerWith(const base::Json& msg) { return {{"retvalue", 0}, {"token", "tok-1"}, {"msg", msg}}; }

class LoginTest : public AppFixture {
protected:
    // A later call replaces the reply, which is how the start-up test switches from a failure to a
    // success mid-test.
    void answerLogin(const base::Json& answer) { server().on("POST", "/api/Login", StubServer::Reply::json(answer)); }

    void showLogin(bool mimaNill = false) {
        login = LoginViewController::create();
        // With mimaNill set, the password field starts empty even when a password is stored, as
        // the first test shows.
        login->setMimaNill(mimaNill);
        nav = showInNavigation(login);
    }

    // The modal re-login over a plain screen; `reloads` counts its block's calls.
    void showModalLogin() {
        host = ui::ViewController::create();
        showRoot(host);
        // The block is LoginAgain's reload callback; the tests expect it to run once after a
        // sign-in that dismisses the login, and never otherwise.
        login = LoginAgain::presentModalRelogin([this] { ++reloads; });
        ASSERT_TRUE(login);
        // Lets the presentation finish before presentedViewController is checked.
        idle();
        ASSERT_EQ(host->presentedViewController(), login);
    }

    void signIn(const std::string& account = kAccount, const std::string& password = kPassword) {
        ASSERT_TRUE(Succeeded(fill("手机号", account)));
        ASSERT_TRUE(Succeeded(fill("密码", password)));
        ASSERT_TRUE(Succeeded(tap("登录")));
        ASSERT_TRUE(Succeeded(idle()));
    }

    bool buttonEnabled() const {
        auto b = login->loginBtn();
        // Enabled means both that interaction is on and that alpha is exactly 1; the off state is
        // alpha 0.7.
        return b->isUserInteractionEnabled() && b->alpha() == 1.0;
    }

    std::shared_ptr<ui::AlertView> digitsAlert() const {
        // Matches only the digits alert, by both its title and its message; any other visible
        // alert is ignored.
        for (auto& a : ui::AlertView::visibleAlerts())
            if (a->title() == "提示" && a->message() == "11位手机号为数字且不能有空格") return a;
        return nullptr;
    }

    static std::string settingsFile() {
        std::ifstream file(base::UserDefaults::standard().filePath());
        // Reads the defaults file as it sits on disk, so tests can search the stored bytes for
        // values that must not be there.
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    std::shared_ptr<LoginViewController> login;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::ViewController> host;
    int reloads = 0;
};

TEST_F(LoginTest, ViewsShowTheStoredAccountAndPasswordUnlessMimaNill) {
    base::UserDefaults::standard().setString("userName", kAccount);
    Session::setPassword("111111");
    showLogin();
    EXPECT_EQ(login->userTextF()->text(), kAccount);
    EXPECT_EQ(login->miMaTextF()->text(), "111111");
    EXPECT_TRUE(login->miMaTextF()->isSecureTextEntry());
    EXPECT_EQ(login->userTextF()->keyboardType(), ui::KeyboardType::numberPad);
    EXPECT_TRUE(buttonEnabled());
    for (const char* text : {"登录", "忘记密码?", "注册新用户"}) EXPECT_TRUE(isVisible(text)) << text;
    auto panel = login->userTextF()->superview();
    // The panel sits 375 / 3 + 100 = 225 points down, and the button at three quarters of the
    // panel's height.
    EXPECT_EQ(panel->frame().y(), 375.0 / 3 + 100);
    EXPECT_EQ(login->loginBtn()->frame().y(), panel->frame().height() * 3 / 4);

    // The reset drops the first screen, while user defaults survive, so the second screen still
    // shows the stored account.
    ui::Application::shared().reset();
    showLogin(true);
    EXPECT_EQ(login->userTextF()->text(), kAccount);
    EXPECT_EQ(login->miMaTextF()->text(), "");
    EXPECT_FALSE(buttonEnabled());
    EXPECT_EQ(login->loginBtn()->alpha(), 0.7);
}

TEST_F(LoginTest, ButtonFollowsBothLengths) {
    showLogin();
    struct Case {
        std::string account, password;
        bool enabled;
    } cases[] = {{"", "", false},           {kAccount, "", false},       {kAccount, "12345", false},
                 {"1381234567", kPassword, false}, {kAccount, kPassword, true}, {"138123456789", kPassword, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.account + "/" + c.password);
        login->userTextF()->setText("");
        login->miMaTextF()->setText("");
        // The text goes in through replaceRange, the path typing takes, after setText has cleared
        // the previous case.
        login->userTextF()->replaceRange(0, 0, c.account);
        login->miMaTextF()->replaceRange(0, 0, c.password);
        // Ten or twelve digits, or five password characters, leave the button off; only 11 and 6
        // enable it.
        EXPECT_EQ(buttonEnabled(), c.enabled);
        EXPECT_EQ(login->loginBtn()->alpha(), c.enabled ? 1.0 : 0.7);
    }
}

TEST_F(LoginTest, FieldLimitsGoByThePositionOfTheChange) {
    showLogin();
    struct Case {
        const char* name;
        bool account;
        std::string before;
        size_t location, length;
        std::string replacement;
        bool accepted, alert;
    } cases[] = {
        {"digit at 10", true, "1381234567", 10, 0, "8", true, false},
        {"digit at 11", true, kAccount, 11, 0, "9", false, false},
        {"deletion at 11", true, "138123456789", 11, 1, "", false, false},
        {"deletion inside", true, kAccount, 5, 1, "", true, false},
        {"letter", true, "", 0, 0, "a", false, true},
        {"blank", true, "138", 3, 0, " ", false, true},
        {"full-width digit", true, "138", 3, 0, "１", false, true},
        {"line break", true, "", 0, 0, "\n", true, false},
        {"paste of digits past 11", true, "1381234567", 2, 0, "0000", true, false},
        {"paste with a dash", true, "", 0, 0, "138-1234", false, true},
        {"password any character at 5", false, "12345", 5, 0, "x", true, false},
        {"password three-byte character", false, "", 0, 0, "中", true, false},
        {"password at 6", false, kPassword, 6, 0, "7", false, false},
    };
    // The limit goes by where the change lands, not by the resulting length. A digit inserted at
    // 10 is accepted, while one at 11 is refused. A four-digit paste at 2 into ten digits is
    // accepted, even though it makes 14. A deletion at 11 is refused, while one inside the number
    // is allowed. A line break passes silently, and any non-digit raises the alert.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = c.account ? login->userTextF() : login->miMaTextF();
        field->setText(c.before);
        EXPECT_EQ(field->replaceRange(c.location, c.length, c.replacement), c.accepted);
        auto alert = digitsAlert();
        EXPECT_EQ(alert != nullptr, c.alert);
        if (alert) {
            // Confirming the alert dismisses it, so the next case starts with no alert.
            ASSERT_TRUE(Succeeded(tap("确定")));
            EXPECT_EQ(digitsAlert(), nullptr);
        }
    }
    // A paste past eleven characters is kept, and the button stays off.
    login->miMaTextF()->setText(kPassword);
    login->userTextF()->setText("1381234567");
    // Inserting "00" at 0 into ten digits gives twelve characters; they are kept, and the button
    // stays off because the length is not 11.
    login->userTextF()->replaceRange(0, 0, "00");
    EXPECT_EQ(login->userTextF()->text(), "001381234567");
    EXPECT_FALSE(buttonEnabled());
}

TEST_F(LoginTest, SignedRequestCarriesTheExactFields) {
    answerLogin(answerWith(shop()));
    showLogin();
    signIn();
    auto request = server().lastRequest("/api/Login");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    // The expected values are rebuilt without the app's code. The password is the Base64 DES
    // cipher text of kPassword, and key is the MD5 of the account plus the salt. sign is the MD5
    // hex of account, cipher text and key, joined as a query string in that order.
    std::string cipher = account_signing::cipher(kPassword);
    std::string key = account_signing::userKey(kAccount);
    std::string sign = account_signing::md5Hex("account=" + kAccount + "&password=" + cipher + "&key=" + key);
    // The form must carry exactly these three fields, in this order.
    EXPECT_EQ(request->formNames(), (std::vector<std::string>{"account", "password", "sign"}));
    EXPECT_EQ(request->field("account").value_or(""), kAccount);
    EXPECT_EQ(request->field("password").value_or(""), cipher);
    EXPECT_EQ(request->field("sign").value_or(""), sign);
    EXPECT_EQ(login->signStr(), sign);
}

TEST_F(LoginTest, WrongNumbersNeverReachTheServer) {
    struct Case {
        const char* name;
        std::string stored;
    } cases[] = {{"three-byte character", "1381234567中"}, {"ten digits", "1381234567"}, {"empty", ""},
                 {"twelve digits", "138123456789"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application::shared().reset();
        base::UserDefaults::standard().setString("userName", c.stored);
        Session::setPassword(kPassword);
        showLogin();
        EXPECT_EQ(login->userTextF()->text(), c.stored);
        // loginClick is called directly, bypassing the button's state, so even the empty and
        // ten-digit numbers reach the number check.
        login->loginClick();
        EXPECT_TRUE(Succeeded(expect("请输入正确的11位手机号")));
        EXPECT_EQ(server().requestsTo("/api/Login").size(), 0u);
        // Gives the message time to stand before the next case resets the screen.
        wait(1);
    }
    // The three-byte case passes the button's length test: the tap itself is refused.
    ui::Application::shared().reset();
    base::UserDefaults::standard().setString("userName", "1381234567中");
    showLogin();
    // Ten digits plus one three-byte character count as eleven for the button, yet the tap shows
    // the number message and sends no request at all.
    EXPECT_TRUE(buttonEnabled());
    ASSERT_TRUE(Succeeded(tap("登录")));
    EXPECT_TRUE(isVisible("请输入正确的11位手机号"));
    EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(LoginTest, SuccessStoresTheShopAndKeepsThePasswordInTheKeychain) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("mima", "old-plain");  // left by an earlier version
    defaults.setString("shopbio", "旧简介");
    base::Json msg = shop();
    // With shopbio absent from the answer, the previously stored value must become null rather
    // than be kept.
    msg.erase("shopbio");
    // 16777217 (2^24 + 1) must come back exactly, both from defaults and as text in the saved
    // file.
    msg["shopid"] = 16777217;
    answerLogin(answerWith(msg));
    showLogin();
    signIn();

    EXPECT_EQ(defaults.stringForKey("token"), "tok-1");
    EXPECT_EQ(defaults.stringForKey("userName"), kAccount);
    EXPECT_EQ(defaults.objectForKey("shopId"), base::Json(16777217));
    EXPECT_EQ(defaults.stringForKey("shopname"), "老王面馆");
    EXPECT_EQ(defaults.stringForKey("picture"), "http://img/p.jpg");
    EXPECT_EQ(defaults.stringForKey("qrcode"), "QR12");
    EXPECT_EQ(defaults.stringForKey("shopphone"), "02880000000");
    EXPECT_EQ(defaults.stringForKey("goldsalesman"), "李四");
    EXPECT_EQ(defaults.stringForKey("goldsalesmanphone"), "13900000000");
    EXPECT_EQ(defaults.stringForKey("shopaddress"), "人民南路1号");
    EXPECT_EQ(defaults.stringForKey("contactsname"), "王五");
    EXPECT_TRUE(defaults.objectForKey("shopbio").is_null());
    // The plain "mima" default is removed; the password lives only in the keychain and in Session.
    EXPECT_TRUE(defaults.objectForKey("mima").is_null());
    EXPECT_EQ(base::Keychain::shared().get("mima").value_or(""), kPassword);
    EXPECT_EQ(Session::password(), kPassword);

    std::string file = settingsFile();
    EXPECT_NE(file.find("16777217"), std::string::npos);
    // The saved file holds neither the new password nor the old plain value.
    EXPECT_EQ(file.find(kPassword), std::string::npos);
    EXPECT_EQ(file.find("old-plain"), std::string::npos);

    EXPECT_EQ(services::PushClient::shared().alias(), kAccount);
    // The push alias becomes the account, and the log records the alias call.
    EXPECT_TRUE(log().contains("0, \nalias: " + kAccount + "\n"));
}

TEST_F(LoginTest, MissingShopIdStoresZero) {
    base::Json msg = shop();
    msg.erase("shopid");
    answerLogin(answerWith(msg));
    // A stale 99 is overwritten with 0 when the answer has no shopid.
    base::UserDefaults::standard().setInteger("shopId", 99);
    showLogin();
    signIn();
    EXPECT_EQ(base::UserDefaults::standard().objectForKey("shopId"), base::Json(0));
}

TEST_F(LoginTest, PositionDecidesWhetherTheMapOpens) {
    struct Case {
        const char* name;
        base::Json msg;
        bool map;
    } cases[] = {
        {"0 / 0", shop(0, 0), true},
        {"0 / 1", shop(0, 1), false},
        {"1 / 0", shop(1, 0), false},
        {"tiny positive", shop(0.0000001, 0.0000004), true},
        {"tiny negative", shop(-0.0000001, 0), false},
        {"missing", base::Json{{"shopid", 3}}, true},
    };
    // By these cases, the map opens for a zero or missing position and for tiny positive
    // coordinates such as 1e-7 and 4e-7. It stays shut for -1e-7 or for a 1 in either coordinate.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application::shared().reset();
        reloads = 0;
        answerLogin(answerWith(c.msg));
        showModalLogin();
        bool returned = false;
        // The callback receives true after every successful sign-in, whether or not the map opens.
        login->returnBool([&](bool yes) { returned = yes; });
        signIn();
        EXPECT_TRUE(returned);
        EXPECT_EQ(base::UserDefaults::standard().stringForKey("token"), "tok-1");
        // The map keeps the login screen up and the presenter waiting.
        EXPECT_EQ(host->presentedViewController() == login, c.map);
        // The reload block runs only when the login is dismissed, which happens only when the map
        // does not open.
        EXPECT_EQ(reloads, c.map ? 0 : 1);
        if (c.map) {
            auto map = login->presentedViewController();
            ASSERT_TRUE(map);
            EXPECT_EQ(map->className(), "MapViewController");
        }
        wait(1);
    }
}

TEST_F(LoginTest, RootLoginMakesTheHomeTheRoot) {
    answerLogin(answerWith(shop()));
    showLogin();
    bool loginStillRoot = false;
    // The check is taken inside the callback, proving it runs while the login's navigation
    // controller is still root, before home replaces it.
    login->returnBool([&](bool yes) { loginStillRoot = yes && window()->rootViewController() == nav; });
    ASSERT_TRUE(Succeeded(fill("手机号", kAccount)));
    ASSERT_TRUE(Succeeded(fill("密码", kPassword)));
    ASSERT_TRUE(Succeeded(tap("登录")));
    EXPECT_TRUE(Succeeded(expect("登陆成功")));
    EXPECT_TRUE(loginStillRoot);
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(window()->rootViewController());
    ASSERT_TRUE(home);
    // A new navigation controller, with MainViewController as its only child, replaces the
    // login's.
    EXPECT_NE(home, nav);
    ASSERT_EQ(home->viewControllers().size(), 1u);
    EXPECT_EQ(home->viewControllers().front()->className(), "MainViewController");
}

// A shop name of any length from the login answer is kept whole and shown on home as its
// first characters and "…".
TEST_F(LoginTest, AHugeShopNameShowsCutOnHome) {
    std::string name;
    // 100000 copies of a four-character name make 400000 characters, which Session must store
    // whole.
    for (int i = 0; i < 100000; ++i) name += "老王面馆";
    base::Json msg = shop();
    msg["shopname"] = name;
    answerLogin(answerWith(msg));
    showLogin();
    signIn();
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(window()->rootViewController());
    ASSERT_TRUE(home);
    ASSERT_EQ(home->viewControllers().front()->className(), "MainViewController");
    EXPECT_EQ(Session::shopname.value(), name);
    std::string shown;
    for (const auto& text : texts())
        if (base::Str::startsWith(text, "老王面馆老王面馆")) shown = text;
    // The label shows exactly kMaxLaidOutCharacters UTF-16 units, cut with an ellipsis.
    EXPECT_EQ(base::Str::utf16Length(shown), ui::TextEngine::kMaxLaidOutCharacters);
    // On failure the last 12 bytes are printed, which is four three-byte characters.
    EXPECT_TRUE(base::Str::endsWith(shown, "面…")) << shown.substr(shown.size() - 12);
}

TEST_F(LoginTest, RootLoginWithoutPositionOpensTheMapOverTheLogin) {
    answerLogin(answerWith(shop(0, 0)));
    showLogin();
    signIn();
    // The login's navigation controller stays root, and the map is presented over the login.
    EXPECT_EQ(window()->rootViewController(), nav);
    auto map = login->presentedViewController();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->className(), "MapViewController");
}

TEST_F(LoginTest, ModalReloginDismissesThenReloads) {
    answerLogin(answerWith(shop()));
    showModalLogin();
    bool presentedWhenReturned = false;
    // The callback runs while the login is still presented; the dismissal and then the reload
    // follow.
    login->returnBool([&](bool yes) { presentedWhenReturned = yes && host->presentedViewController() == login; });
    ASSERT_TRUE(Succeeded(fill("手机号", kAccount)));
    ASSERT_TRUE(Succeeded(fill("密码", kPassword)));
    ASSERT_TRUE(Succeeded(tap("登录")));
    EXPECT_TRUE(Succeeded(expect("登陆成功")));
    idle();
    EXPECT_TRUE(presentedWhenReturned);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(window()->rootViewController(), host);
}

TEST_F(LoginTest, ModalReloginLinksDoNothing) {
    showModalLogin();
    ASSERT_TRUE(Succeeded(tap("忘记密码?")));
    ASSERT_TRUE(Succeeded(tap("注册新用户")));
    EXPECT_EQ(host->presentedViewController(), login);
    EXPECT_EQ(login->presentedViewController(), nullptr);
    // In the modal re-login both links leave nothing pushed or presented, and the login has no
    // navigation controller to push onto.
    EXPECT_EQ(login->navigationController(), nullptr);
}

TEST_F(LoginTest, LogInAgainPresentsOverWhateverIsAlreadyPresented) {
    answerLogin(answerWith(shop()));
    host = ui::ViewController::create();
    showRoot(host);
    auto detail = ui::ViewController::create();
    host->presentViewController(detail, false);
    idle();
    // present() goes over the topmost presented controller, here detail, not over the root.
    login = LoginAgain::present();
    ASSERT_TRUE(login);
    idle();
    EXPECT_TRUE(login->isMoTai());
    EXPECT_EQ(detail->presentedViewController(), login);
    signIn();
    idle();
    // The screen underneath is as it was.
    EXPECT_EQ(host->presentedViewController(), detail);
    EXPECT_EQ(detail->presentedViewController(), nullptr);
}

TEST_F(LoginTest, ErrorAnswersStoreNothing) {
    struct Case {
        const char* name;
        std::string msg;
        bool shown;
    } cases[] = {{"plain error", "密码错误", true},
                 {"expired", "登录失效,请重新登录!", false},
                 {"no data", "无此数据!!", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application::shared().reset();
        reloads = 0;
        answerLogin({{"retvalue", -1}, {"msg", c.msg}, {"token", "tok-err"}});
        showModalLogin();
        bool returned = false;
        login->returnBool([&](bool) { returned = true; });
        ASSERT_TRUE(Succeeded(fill("手机号", kAccount)));
        ASSERT_TRUE(Succeeded(fill("密码", kPassword)));
        ASSERT_TRUE(Succeeded(tap("登录")));
        EXPECT_EQ(isVisible(c.msg), c.shown);
        idle();
        EXPECT_FALSE(returned);
        EXPECT_EQ(reloads, 0);
        EXPECT_EQ(host->presentedViewController(), login);
        EXPECT_TRUE(base::UserDefaults::standard().objectForKey("token").is_null());
        EXPECT_FALSE(base::Keychain::shared().get("mima"));
        EXPECT_EQ(services::PushClient::shared().alias(), "");
        EXPECT_EQ(login->userTextF()->text(), kAccount);
        EXPECT_EQ(login->miMaTextF()->text(), kPassword);
        wait(1);
    }
}

TEST_F(LoginTest, TransportFailureAndOfflineLeaveTheScreenReady) {
    // A 500 reply gives the general failure message, and the button stays on for another try.
    server().on("POST", "/api/Login", StubServer::Reply::text("oops", 500));
    showLogin();
    ASSERT_TRUE(Succeeded(fill("手机号", kAccount)));
    ASSERT_TRUE(Succeeded(fill("密码", kPassword)));
    ASSERT_TRUE(Succeeded(tap("登录")));
    EXPECT_TRUE(Succeeded(expect("程序开了个小差,请稍后再试")));
    EXPECT_TRUE(buttonEnabled());
    EXPECT_EQ(login->userTextF()->text(), kAccount);
    EXPECT_TRUE(base::UserDefaults::standard().objectForKey("token").is_null());
    wait(1);

    // Clears the log so the count below sees only the offline attempt.
    server().clearRequests();
    ASSERT_TRUE(Succeeded(network(false)));
    ASSERT_TRUE(Succeeded(tap("登录")));
    // Offline, the tap shows its message and no request leaves; the login stays root.
    EXPECT_TRUE(Succeeded(expect("没网还想调戏我")));
    EXPECT_EQ(server().requestsTo("/api/Login").size(), 0u);
    EXPECT_EQ(window()->rootViewController(), nav);
}

TEST_F(LoginTest, StartupLoginClearsTheDelegatesFlagOnSuccessOnly) {
    answerLogin({{"retvalue", -1}, {"msg", "密码错误"}});
    base::UserDefaults::standard().setString("oldversion", "1.2.0");
    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(launch(delegate));
    idle();
    // isLogin stays true after the failed sign-in and turns false only after the successful one.
    EXPECT_TRUE(delegate->isLogin());
    signIn();
    EXPECT_TRUE(delegate->isLogin());
    // Lets the error message go before the answer is switched and the button is tapped again.
    wait(1);
    answerLogin(answerWith(shop()));
    ASSERT_TRUE(Succeeded(tap("登录")));
    idle();
    EXPECT_FALSE(delegate->isLogin());
}

TEST_F(LoginTest, ScreenHousekeeping) {
    showLogin();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::defaultStyle);

    ASSERT_TRUE(Succeeded(fill("手机号", "138")));
    EXPECT_TRUE(login->userTextF()->isFirstResponder());
    ASSERT_TRUE(Succeeded(tapAt(180, 80)));  // the logo: outside the fields
    EXPECT_FALSE(login->userTextF()->isFirstResponder());

    ASSERT_TRUE(Succeeded(tap("忘记密码?")));
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers().back()->className(), "PassAgainViewController");
    // The pushed reset screen uses the light status bar; popping it restores the default style and
    // the hidden bar.
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::lightContent);
    nav->popViewController(false);
    idle();
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::defaultStyle);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    ASSERT_TRUE(Succeeded(tap("注册新用户")));
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers().back()->className(), "RegisteViewController");
    // The login screen answers the warning with its own log line.
    ASSERT_TRUE(Succeeded(memoryWarning()));
    EXPECT_TRUE(log().contains("登录内存警告"));
}

}  // namespace

namespace {

// A password reset and the sign-in that follows it: from the start-up login screen the
// merchant lands on home after one sign-in; from a signed-in screen the login goes and the
// reset screen is back.
TEST_F(LoginTest, TheSignInAfterAPasswordResetGoesHomeOnlyFromTheLoginScreen) {
    // The reset endpoint's stubbed success lets resetAndSignIn run through both halves of the
    // test.
    server().on("POST", "/api/UpdatePwd", StubServer::Reply::json({{"retvalue", 0}, {"msg", "密码重置成功"}}));
    answerLogin(answerWith(shop()));
    // Fills the reset form, waits out the success message, then signs in on the re-login screen
    // that follows, which must be modal.
    auto resetAndSignIn = [this] {
        ASSERT_TRUE(Succeeded(fill("请输入您注册的手机号", kAccount)));
        ASSERT_TRUE(Succeeded(fill("请输入您收到的验证码", "246810")));
        ASSERT_TRUE(Succeeded(fill("请输入6位登录密码", "112233")));
        ASSERT_TRUE(Succeeded(fill("请确认6位登录密码", "112233")));
        ASSERT_TRUE(Succeeded(tap("重置")));
        ASSERT_TRUE(Succeeded(expect("密码重置成功,请重新登录")));
        ASSERT_TRUE(Succeeded(wait(1)));
        auto relogin = std::dynamic_pointer_cast<LoginViewController>(window()->topViewController());
        ASSERT_TRUE(relogin && relogin->isMoTai());
        ASSERT_TRUE(Succeeded(fill("手机号", kAccount)));
        ASSERT_TRUE(Succeeded(fill("密码", "112233")));
        ASSERT_TRUE(Succeeded(tap("登录")));
        ASSERT_TRUE(Succeeded(expect("登陆成功")));
        ASSERT_TRUE(Succeeded(idle()));
    };

    // A cold start that waits on the login screen.
    base::UserDefaults::standard().setString("oldversion", "1.2.0");
    auto delegate = std::make_shared<AppDelegate>();
    ASSERT_TRUE(launch(delegate));
    idle();
    ASSERT_TRUE(delegate->isLogin());
    ASSERT_TRUE(Succeeded(tap("忘记密码?")));
    resetAndSignIn();
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(delegate->window()->rootViewController());
    ASSERT_TRUE(home);
    ASSERT_EQ(home->viewControllers().size(), 1u);
    EXPECT_EQ(home->viewControllers().front()->className(), "MainViewController");
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_FALSE(delegate->isLogin());  // as after the start-up sign-in
    // Exactly one login request: only the re-login screen signed in, and the start-up screen sent
    // nothing.
    EXPECT_EQ(server().requestsTo("/api/Login").size(), 1u);
    // Drops the start-up delegate's screens before the signed-in half begins.
    ui::Application::shared().reset();

    // Signed in, from a screen of the app (the shop profile opens the reset so).
    host = ui::ViewController::create();
    auto signedIn = showInNavigation(host);
    auto reset = Router::shared().passwordReset(false, "重置登录密码");
    signedIn->pushViewController(reset, false);
    ASSERT_TRUE(Succeeded(idle()));
    resetAndSignIn();
    // The signed-in root stays, the re-login is dismissed, and the reset screen is on top again.
    EXPECT_EQ(window()->rootViewController(), signedIn);
    EXPECT_EQ(signedIn->presentedViewController(), nullptr);
    EXPECT_EQ(signedIn->topViewController(), reset);
}

}  // namespace
