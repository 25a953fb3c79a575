/*
 * Drives the registration screen end to end, reaching it through the login screen's "注册新用户" link
 * and answering its requests from a stub server. Each test opens a fresh screen with open() and
 * fills the form in one of two ways: setForm writes the texts straight into the fields, while
 * typeForm types them through the fields' own limits. It then taps the agreement box and the
 * register button at their on-window centres. The tests check the order of the validation alerts,
 * the signed /api/Add form and the thanks page. They also check that the map point goes to
 * /geodata/v3/poi/create only after a location fix. The helpers share login, nav and registe, so
 * open() must run before any helper that reads registe.
 */
#include "account/LoginViewController.h"
#include "account/RegisteViewController.h"
#include "account/ThanksViewController.h"
#include "app/WebViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StatusIcon.h"
#include "platform/ui/StyledAlert.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/account/AccountSigning.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LayoutAudit.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using account_signing::cipher;
using account_signing::md5Hex;
using account_signing::userKey;

// Defaults that pass every check: 11-digit numbers starting 158 and 139, a six-digit password and
// no promoter. Tests copy a Form and change one or two fields to reach a single rule.
struct Form {
    std::string shopName = "老街小馆";
    std::string address = "人民南路1号";
    std::string contacts = "王五";
    std::string contactsPhone = "15812345678";
    std::string login = "13912345678";
    std::string password = "246810";
    // Empty means typeForm leaves the optional promoter field untouched.
    std::string promoter = "";
};

// A successful envelope has retvalue 0; its qrcode value comes back as the map point's shopCode.
const base::Json kRegistered = {{"retvalue", 0}, {"msg", "注册成功"}, {"qrcode", "QR777"}};

class RegisteTest : public AppFixture {
protected:
    // Going through the login screen leaves login under registe in nav, which is why back() from
    // the form lands on login.
    void open() {
        login = LoginViewController::create();
        nav = showInNavigation(login);
        ASSERT_TRUE(Succeeded(tap("注册新用户")));
        // Null when the link pushed something other than the registration screen, which the next
        // assert catches.
        registe = std::dynamic_pointer_cast<RegisteViewController>(nav->topViewController());
        ASSERT_TRUE(registe);
    }

    // The texts as set by the merchant, without the delegate's limits.
    void setForm(const Form& f) {
        registe->shopNameTeF()->setText(f.shopName);
        registe->addressTeF()->setText(f.address);
        registe->personCharTeF()->setText(f.contacts);
        registe->personCharNumTef()->setText(f.contactsPhone);
        registe->shopTeF()->setText(f.login);
        registe->LoginMiTeF()->setText(f.password);
        registe->promoterTextF()->setText(f.promoter);
    }

    // Each text passes through fill, so the field limits apply as a user would meet them; done()
    // ends editing after the last field.
    void typeForm(const Form& f) {
        ASSERT_TRUE(Succeeded(fill("请输入店铺名称", f.shopName)));
        ASSERT_TRUE(Succeeded(fill("请输入店铺地址", f.address)));
        ASSERT_TRUE(Succeeded(fill("请输入负责人姓名", f.contacts)));
        ASSERT_TRUE(Succeeded(fill("请输入负责人手机号", f.contactsPhone)));
        ASSERT_TRUE(Succeeded(fill("请输入登录手机号", f.login)));
        ASSERT_TRUE(Succeeded(fill("请输入6位数字密码", f.password)));
        if (!f.promoter.empty()) {
            ASSERT_TRUE(Succeeded(fill("请输入推荐人手机号", f.promoter)));
        }
        ASSERT_TRUE(Succeeded(done()));
    }

    // Converts the view's centre into window coordinates and taps there, so the tap goes through
    // hit-testing; a covered or off-screen control is not reached.
    void tapView(const ui::View& view) {
        auto center = view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, window().get());
        ASSERT_TRUE(Succeeded(tapAt(center.x, center.y)));
    }
    void tickAgreement() { tapView(*registe->agreementBox()); }
    // The bar's title reads "注册" as well.
    void tapRegister() { tapView(*registe->registerButton()); }

    // Returns one entry per alert on the form's view, so a test can see that only one check fired;
    // each alert must also carry the shared title, warning style and "我知道了" button.
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> out;
        for (auto& a : ui::StyledAlert::alertsOn(*registe->view())) {
            EXPECT_EQ(a->title(), "温馨提示");
            EXPECT_EQ(a->style(), ui::StyledAlertStyle::warning);
            EXPECT_EQ(a->confirmButton()->currentTitle(), "我知道了");
            out.push_back(a->detail());
        }
        return out;
    }

    // Registers a JSON reply for POST /api/Add on the stub server.
    void answerAdd(const base::Json& answer) { server().on("POST", "/api/Add", StubServer::Reply::json(answer)); }

    // A registration the back end accepts, with the map cloud answering too.
    void registerWithAMapCloud() {
        answerAdd(kRegistered);
        server().on("POST", "/geodata/v3/poi/create", StubServer::Reply::json({{"status", 0}, {"message", "成功"}}));
        open();
        setForm(Form{});
        tickAgreement();
        tapRegister();
        EXPECT_TRUE(Succeeded(idle()));
    }

    // Registers, closes the thanks page and goes back to login while the map point still waits
    // for its first fix; answers the screen, which only the wait may keep alive.
    std::weak_ptr<RegisteViewController> registerThenLeaveBeforeTheFix() {
        registerWithAMapCloud();
        EXPECT_TRUE(Succeeded(tap("返回")));
        EXPECT_TRUE(Succeeded(back()));
        EXPECT_TRUE(Succeeded(idle()));
        // Taken before the fixture drops its own reference, so expiry shows only whether the
        // pending wait still holds the screen.
        std::weak_ptr<RegisteViewController> gone = registe;
        registe.reset();
        return gone;
    }

    // Null when nothing is presented or the presented screen is not the thanks page.
    std::shared_ptr<ThanksViewController> thanks() const {
        return std::dynamic_pointer_cast<ThanksViewController>(registe->presentedViewController());
    }

    std::shared_ptr<LoginViewController> login;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<RegisteViewController> registe;
};

// With b as view4's bottom edge, the agreement box sits at b+40 and the button at b+110. The
// button is 357 points wide: 375 minus two 9-point margins.
TEST_F(RegisteTest, FormLayoutAndSettings) {
    open();
    EXPECT_TRUE(isVisible("注册"));
    for (const char* text : {"店铺名称", "店铺地址", "负责人", "负责人电话", "登录手机号", "登录密码", "推荐人(选填)",
                             "我已阅读并同意", "Morvela协议"})
        EXPECT_TRUE(isVisible(text)) << text;
    for (auto& f : {registe->personCharNumTef(), registe->shopTeF(), registe->LoginMiTeF()})
        EXPECT_EQ(f->keyboardType(), ui::KeyboardType::numberPad);
    EXPECT_TRUE(registe->LoginMiTeF()->isSecureTextEntry());
    EXPECT_EQ(registe->view1()->layer().borderWidth(), 1);
    EXPECT_EQ(registe->view1()->layer().cornerRadius(), 5);
    double b = registe->view4()->frame().maxY();
    EXPECT_EQ(registe->agreementBox()->frame(), ui::Rect(10, b + 40, 25, 25));
    EXPECT_EQ(registe->registerButton()->frame(), ui::Rect(9, b + 110, 375 - 18, 40));
}

// The two phone fields keep 11 characters and the password keeps 6, each cut one character short
// of what was typed. The promoter (22 digits) and the long shop name pass whole, so those fields
// have no limit. The limit only applies when text is added at the end.
TEST_F(RegisteTest, FieldLimitsGoByInsertionPosition) {
    open();
    struct Case {
        std::string placeholder, typed, kept;
    } cases[] = {
        {"请输入登录手机号", "139123456789", "13912345678"},
        {"请输入负责人手机号", "158123456789", "15812345678"},
        {"请输入6位数字密码", "1234567", "123456"},
        {"请输入推荐人手机号", "1391234567813912345678", "1391234567813912345678"},
        {"请输入店铺名称", "一家名字很长很长很长很长很长很长的小店", "一家名字很长很长很长很长很长很长的小店"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placeholder);
        ASSERT_TRUE(Succeeded(fill(c.placeholder, c.typed)));
    }
    EXPECT_EQ(registe->shopTeF()->text(), cases[0].kept);
    EXPECT_EQ(registe->personCharNumTef()->text(), cases[1].kept);
    EXPECT_EQ(registe->LoginMiTeF()->text(), cases[2].kept);
    EXPECT_EQ(registe->promoterTextF()->text(), cases[3].kept);
    EXPECT_EQ(registe->shopNameTeF()->text(), cases[4].kept);
    // A paste before the end is accepted whatever length it makes.
    EXPECT_TRUE(registe->LoginMiTeF()->replaceRange(0, 0, "9"));
    // "123456" with "9" inserted at position 0 gives seven digits.
    EXPECT_EQ(registe->LoginMiTeF()->text(), "9123456");
}

// The cases follow the order of the checks: agreement, empty fields, phone pattern, password
// length. Cases with two faults show that only the first check's alert appears. For example, an
// empty contact with login "154" gives only the empty-field text. Each round opens a new screen,
// and the server must still have no request.
TEST_F(RegisteTest, ChecksInOrderFirstFailureOnlyNothingSent) {
    auto form = [](auto change) {
        Form f;
        change(f);
        return f;
    };
    struct Case {
        std::string name;
        bool ticked;
        Form form;
        std::string text;
    } cases[] = {
        {"unticked, all empty", false, Form{"", "", "", "", "", "", ""}, "客官不可以,请阅读Morvela协议"},
        {"empty shop name", true, form([](Form& f) { f.shopName = ""; }), "主人日理万机,但不要漏填信息呦"},
        {"empty password", true, form([](Form& f) { f.password = ""; }), "主人日理万机,但不要漏填信息呦"},
        {"empty contact and bad number", true, form([](Form& f) { f.contacts = "", f.login = "154"; }),
         "主人日理万机,但不要漏填信息呦"},
        {"login 154", true, form([](Form& f) { f.login = "15412345678"; }), "逗我玩呢?手机号错误"},
        {"login 17", true, form([](Form& f) { f.login = "17012345678"; }), "逗我玩呢?手机号错误"},
        {"login 10 digits", true, form([](Form& f) { f.login = "1391234567"; }), "逗我玩呢?手机号错误"},
        {"login with letter", true, form([](Form& f) { f.login = "1391234567a"; }), "逗我玩呢?手机号错误"},
        {"contact phone fails", true, form([](Form& f) { f.contactsPhone = "12012345678"; }), "逗我玩呢?手机号错误"},
        {"bad number and short password", true, form([](Form& f) { f.login = "1", f.password = "1"; }),
         "逗我玩呢?手机号错误"},
        {"password 5", true, form([](Form& f) { f.password = "12345"; }), "登录密码为六位数字"},
        {"password 7 by paste", true, form([](Form& f) { f.password = "1234567"; }), "登录密码为六位数字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        setForm(c.form);
        if (c.ticked) tickAgreement();
        ASSERT_EQ(registe->isRead(), c.ticked);
        tapRegister();
        EXPECT_EQ(alertTexts(), std::vector<std::string>{c.text});
        ASSERT_TRUE(Succeeded(tap("我知道了")));
        ASSERT_TRUE(Succeeded(idle()));
        // No case passes validation, so the count stays zero across every round.
        EXPECT_EQ(server().requestCount(), 0u);
    }
}

// Accepts 11 characters starting 13, 15 or 18, with a third character other than 4 after 15. A
// comma is accepted after 18 but not after 15. 147, ten or twelve digits, and a leading space are
// rejected.
TEST_F(RegisteTest, PatternAcceptsWhatItSays) {
    struct Case {
        std::string number;
        bool valid;
    } cases[] = {{"13012345678", true}, {"15012345678", true}, {"15912345678", true}, {"18012345678", true},
                 {"18912345678", true}, {"18,12345678", true}, {"15412345678", false}, {"15,12345678", false},
                 {"14712345678", false}, {"1381234567", false}, {"138123456789", false}, {" 13812345678", false}};
    for (const auto& c : cases) EXPECT_EQ(RegisteViewController::isValidateMobile(c.number), c.valid) << c.number;
}

// A second tap clears both isRead and the box's selection. A valid form then still stops at the
// agreement alert.
TEST_F(RegisteTest, TickingTwiceUnticks) {
    open();
    setForm(Form{});
    tickAgreement();
    EXPECT_TRUE(registe->agreementBox()->isSelected());
    tickAgreement();
    EXPECT_FALSE(registe->isRead());
    EXPECT_FALSE(registe->agreementBox()->isSelected());
    tapRegister();
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"客官不可以,请阅读Morvela协议"});
}

TEST_F(RegisteTest, RegistrationIsSignedThanksPageThenMapPointAtTheFix) {
    answerAdd(kRegistered);
    server().on("POST", "/geodata/v3/poi/create", StubServer::Reply::json({{"status", 0}, {"message", "成功"}}));
    // The fix is set before the screen opens, so the map point can go out as soon as registration
    // succeeds.
    ASSERT_TRUE(Succeeded(location(30.123456789, 114.25)));
    open();
    Form f;
    f.promoter = "13700001111";
    typeForm(f);
    tickAgreement();
    tapRegister();
    EXPECT_TRUE(Succeeded(expect("注册成功")));
    ASSERT_TRUE(Succeeded(idle()));

    // The form holds ten fields, with companyname and paypass sent empty. contactsphone carries
    // the login number, shopphone the contact's number, and password the ciphered text.
    auto sent = server().lastRequest("/api/Add");
    ASSERT_TRUE(sent);
    auto names = sent->formNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"companyname", "contactsname", "contactsphone", "password", "promoter",
                                     "shopaddress", "shopname", "shopphone", "paypass", "sign"}));
    std::string encrypted = cipher(f.password);
    std::map<std::string, std::string> expected = {
        {"companyname", ""},         {"contactsname", f.contacts}, {"contactsphone", f.login},
        {"password", encrypted},     {"promoter", f.promoter},     {"shopaddress", f.address},
        {"shopname", f.shopName},    {"shopphone", f.contactsPhone}, {"paypass", ""}};
    for (const auto& [name, value] : expected) EXPECT_EQ(sent->field(name), value) << name;
    // The sign covers the other nine fields in name order, joined as name=value with "&", plus
    // "&key=" and the user key derived from the login number. Its value is the MD5 hex of that
    // string.
    std::string canonical = "companyname=&contactsname=" + f.contacts + "&contactsphone=" + f.login +
                            "&password=" + encrypted + "&paypass=&promoter=" + f.promoter +
                            "&shopaddress=" + f.address + "&shopname=" + f.shopName + "&shopphone=" +
                            f.contactsPhone + "&key=" + userKey(f.login);
    EXPECT_EQ(sent->field("sign"), md5Hex(canonical));

    auto page = thanks();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleLabel()->text(), "注册");
    EXPECT_EQ(page->titleLabel()->frame(), ui::Rect(0, 20, 375, 44));

    // The latitude 30.123456789 goes out as "30.123457", rounded to six decimals, while 114.25
    // stays "114.25". Both bio and title are the shop name, and shopCode is the register reply's
    // qrcode. The form has exactly these eleven fields.
    auto point = server().lastRequest("/geodata/v3/poi/create");
    ASSERT_TRUE(point);
    std::map<std::string, std::string> fields = {
        {"latitude", "30.123457"}, {"longitude", "114.25"}, {"coord_type", "3"},
        {"geotable_id", "511107"},  {"ak", "Wc8kTz3mQvB9wRjE4pLnH6sD"}, {"bio", f.shopName},
        {"shopCode", "QR777"},      {"title", f.shopName}, {"address", f.address},
        {"keyword", "手机店"},      {"showPicture", ""}};
    for (const auto& [name, value] : fields) EXPECT_EQ(point->field(name), value) << name;
    EXPECT_EQ(point->formNames().size(), fields.size());
    EXPECT_TRUE(log().contains("responseObject---"));

    // The thanks page's back button returns to the filled-in form.
    ASSERT_TRUE(Succeeded(tap("返回")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(registe->presentedViewController());
    EXPECT_EQ(nav->topViewController(), registe);
    EXPECT_EQ(registe->shopNameTeF()->text(), f.shopName);
    // Returning to the form does not send the map point a second time.
    EXPECT_EQ(server().requestsTo("/geodata/v3/poi/create").size(), 1u);
}

// On a 320×480 screen every control must be reachable. After scrolling to the end, the button's
// rect in window coordinates must end at or above 480, so the tap lands and registration goes
// through.
TEST_F(RegisteTest, ASmallScreenScrollsToTheRegisterButton) {
    useScreen({320, 480});
    answerAdd(kRegistered);
    open();
    setForm(Form{});
    EXPECT_EQ(LayoutAudit::unreachableControls(*window()), std::vector<std::string>{});
    ASSERT_TRUE(Succeeded(automation().scrollEnd()));
    tickAgreement();
    auto button = registe->registerButton();
    ui::Rect onScreen = button->convertRectTo(button->bounds(), nullptr);
    EXPECT_LE(onScreen.maxY(), 480);
    tapRegister();
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(server().lastRequest("/api/Add"));
    EXPECT_TRUE(thanks());
}

TEST_F(RegisteTest, ATapBesideTheFieldsEndsEditing) {
    open();
    ASSERT_TRUE(Succeeded(fill("请输入店铺名称", "小店")));
    ASSERT_TRUE(registe->shopNameTeF()->isFirstResponder());
    // A tap at (5, 300) lands outside every field and must resign the shop-name field.
    ASSERT_TRUE(Succeeded(tapAt(5, 300)));
    EXPECT_FALSE(registe->shopNameTeF()->isFirstResponder());
}

TEST_F(RegisteTest, MapPointWaitsForTheFirstFix) {
    registerWithAMapCloud();
    ASSERT_TRUE(thanks());
    // Five seconds with no location still produce no request.
    ASSERT_TRUE(Succeeded(wait(5)));
    EXPECT_TRUE(server().requestsTo("/geodata/v3/poi/create").empty());  // never at 0,0

    ASSERT_TRUE(Succeeded(location(22.5, 113.75)));
    ASSERT_TRUE(Succeeded(idle()));
    auto point = server().lastRequest("/geodata/v3/poi/create");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->field("latitude"), "22.5");
    EXPECT_EQ(point->field("longitude"), "113.75");
    ASSERT_TRUE(Succeeded(location(23.5, 114.75)));  // the service stopped at its fix
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(server().requestsTo("/geodata/v3/poi/create").size(), 1u);
}

// After the screen leaves the stack, the pending wait still posts the point with the fix and the
// stored qrcode, then lets the screen go.
TEST_F(RegisteTest, AWaitingMapPointSurvivesLeavingTheScreen) {
    auto gone = registerThenLeaveBeforeTheFix();
    ASSERT_EQ(nav->topViewController(), login);

    ASSERT_TRUE(Succeeded(location(22.5, 113.75)));
    ASSERT_TRUE(Succeeded(idle()));
    auto point = server().lastRequest("/geodata/v3/poi/create");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->field("latitude"), "22.5");
    EXPECT_EQ(point->field("shopCode"), "QR777");
    EXPECT_TRUE(gone.expired());  // released once the point is sent
}

// Once kFixWaitSeconds pass without a fix, the wait ends: the screen is freed and a later fix
// posts nothing.
TEST_F(RegisteTest, AMapPointWithoutAFixInTimeIsGivenUp) {
    auto gone = registerThenLeaveBeforeTheFix();

    ASSERT_TRUE(Succeeded(wait(RegisteViewController::kFixWaitSeconds + 1)));
    EXPECT_TRUE(gone.expired()) << "the wait must not keep the screen for ever";
    ASSERT_TRUE(Succeeded(location(22.5, 113.75)));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(server().requestsTo("/geodata/v3/poi/create").empty());
}

// With retvalue -1, only the reply's msg shows, with exactly one error status icon. No thanks page
// appears, the typed form is kept and no map point is sent.
TEST_F(RegisteTest, FailedEnvelopeShowsItsMessageOnly) {
    answerAdd({{"retvalue", -1}, {"msg", "该手机号已注册"}});
    ASSERT_TRUE(Succeeded(location(30.5, 114.25)));
    open();
    setForm(Form{});
    tickAgreement();
    tapRegister();
    ASSERT_TRUE(Succeeded(expect("该手机号已注册")));
    std::vector<ui::StatusIconKind> kinds;
    for (auto& overlay : ui::ProgressOverlay::overlaysOn(*registe->view()))
        if (auto icon = std::dynamic_pointer_cast<ui::StatusIcon>(overlay->customView())) kinds.push_back(icon->kind());
    EXPECT_EQ(kinds, std::vector<ui::StatusIconKind>{ui::StatusIconKind::error});
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(registe->presentedViewController());
    EXPECT_FALSE(isVisible("注册成功"));
    EXPECT_EQ(registe->shopTeF()->text(), Form{}.login);
    EXPECT_TRUE(server().requestsTo("/geodata/v3/poi/create").empty());
}

// The link pushes a web screen loading the server's api/KXShopNews/11, and back() returns to the
// same form.
TEST_F(RegisteTest, AgreementLinkOpensThePlatformAgreement) {
    server().on("GET", "/api/KXShopNews/11", StubServer::Reply::text("<html><body>协议</body></html>", 200,
                                                                     "text/html; charset=utf-8"));
    open();
    ASSERT_TRUE(Succeeded(tap("Morvela协议")));
    auto web = std::dynamic_pointer_cast<WebViewController>(nav->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), server().url("api/KXShopNews/11"));
    EXPECT_TRUE(isVisible("Morvela协议"));
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(nav->topViewController(), registe);
}

// A memory warning while the agreement is read drops the form's view: back on it, what was
// typed and ticked is there as the screen counts it, and 注册 goes ahead.
TEST_F(RegisteTest, TheFormOutlivesAMemoryWarningWhileTheAgreementIsRead) {
    server().on("GET", "/api/KXShopNews/11", StubServer::Reply::text("<html><body>协议</body></html>", 200,
                                                                     "text/html; charset=utf-8"));
    answerAdd(kRegistered);
    server().on("POST", "/geodata/v3/poi/create", StubServer::Reply::json({{"status", 0}, {"message", "成功"}}));
    open();
    Form form;
    form.promoter = "13700001111";
    typeForm(form);
    tickAgreement();
    ASSERT_TRUE(Succeeded(tap("Morvela协议")));
    ASSERT_TRUE(Succeeded(memoryWarning()));
    // Confirms the warning really unloaded the form's view before the values are checked.
    ASSERT_FALSE(registe->viewIfLoaded());
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(idle()));
    ASSERT_EQ(nav->topViewController(), registe);

    EXPECT_EQ(registe->shopNameTeF()->text(), form.shopName);
    EXPECT_EQ(registe->addressTeF()->text(), form.address);
    EXPECT_EQ(registe->personCharTeF()->text(), form.contacts);
    EXPECT_EQ(registe->personCharNumTef()->text(), form.contactsPhone);
    EXPECT_EQ(registe->shopTeF()->text(), form.login);
    EXPECT_EQ(registe->LoginMiTeF()->text(), form.password);
    EXPECT_EQ(registe->promoterTextF()->text(), form.promoter);
    EXPECT_TRUE(registe->isRead());
    EXPECT_TRUE(registe->agreementBox()->isSelected());

    tapRegister();
    ASSERT_TRUE(Succeeded(idle()));
    // No alert means every check passed on the restored values.
    EXPECT_TRUE(alertTexts().empty());
    auto add = server().lastRequest("/api/Add");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->field("shopname").value_or(""), form.shopName);
    EXPECT_EQ(add->field("promoter").value_or(""), form.promoter);
}

// The form is pushed above login, so one back() is enough.
TEST_F(RegisteTest, BackButtonReturnsToLogin) {
    open();
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(nav->topViewController(), login);
}

}  // namespace
