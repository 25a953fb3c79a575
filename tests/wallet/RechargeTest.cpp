/*
 * Runs the recharge screen end to end against the stub back end. The constructor installs the app
 * delegate, records URLs handed to the "weixin" and "alipay" schemes, and stubs the order and
 * charge endpoints. Each test opens the wallet, taps through to the recharge screen, types an
 * amount and presses the button. The screen then posts a signed order, the payment client posts a
 * charge and opens the channel's app, and a return URL comes back through openURL. Tests judge
 * each ending by the shared PaymentClient's waiting state, the log's "result=" lines, message
 * overlays and alerts.
 */
#include "shell/AppDelegate.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "tests/account/AccountSigning.h"
#include "tests/wallet/WalletFixture.h"
#include "wallet/chongZhiViewController.h"

namespace {

// The screen's own placeholder, so fill() finds the amount field by the same text the screen
// shows.
const std::string kField = chongZhiViewController::kPlaceholder;
// The scheme that return URLs are built on, and that the weixin app URL is expected to carry.
const std::string kScheme = "wxe07b4c92a1f63d58";

}  // namespace

// The recharge over a wallet, its payment client handing the channel's app the charge and
// taking the app's return through the app delegate, as the phone does.
class RechargeTest : public WalletFixture {
protected:
    // The delegate is set before the handlers so that openURL reaches the app through AppDelegate.
    // Each handler returns true, so opening a channel's app counts as done.
    RechargeTest() {
        auto& app = ui::Application::shared();
        app.setDelegate(std::make_shared<AppDelegate>());
        for (const char* scheme : {"weixin", "alipay"})
            app.registerSchemeHandler(scheme, [this](const std::string& url) {
                // Every URL the app hands to a channel; tests count these to know whether an app
                // was launched.
                opened.push_back(url);
                return true;
            });
        // Default order reply: order CZ1 for 10000. Tests that need another amount or refusal
        // answer again before open().
        answerOrder({{"order_no", "CZ1"}, {"amount", 10000}});
        server().on("POST", "/Charges/Charges", [](const StubServer::Request& r) {
            // Echoes order_no and channel from the request, with "" when a field is missing, so a
            // test can read back what the client sent.
            return StubServer::Reply::json({{"id", "ch_1"},
                                            {"object", "charge"},
                                            {"order_no", r.field("order_no").value_or("")},
                                            {"channel", r.field("channel").value_or("")}});
        });
    }

    // Wraps msg in a good reply; tests call it again to change the order reply for the cases that
    // follow.
    void answerOrder(const base::Json& msg) {
        server().on("POST", "/api/KXShopOrderinfo", StubServer::Reply::json(good({{"msg", msg}})));
    }

    // ASSERT in a void helper leaves only the helper, so callers go on even if the recharge screen
    // was not found and recharge stays null.
    void open() {
        openWallet();
        ASSERT_TRUE(Succeeded(tap("充值")));
        // The cast is null unless the tap really pushed a chongZhiViewController.
        recharge = std::dynamic_pointer_cast<chongZhiViewController>(topScreen());
        ASSERT_TRUE(recharge);
    }

    // Types the amount and presses the button; a message shows for 0.7 s from then.
    void press(const std::string& amount) {
        ASSERT_TRUE(Succeeded(fill(kField, amount)));
        ASSERT_TRUE(Succeeded(tap("立即充值")));
    }

    // Through the channel choice to the channel's app.
    void payWith(const std::string& channelTitle) {
        // Needs the channel choice to be showing; idle() then lets the charge request and the app
        // opening finish.
        ASSERT_TRUE(Succeeded(expect("选择支付方式")));
        ASSERT_TRUE(Succeeded(tap(channelTitle)));
        idle();
    }

    // For example, returnURL("cancel") gives kScheme + "://pay/?result=cancel&order_no=CZ1". The
    // default order number matches answerOrder's default.
    std::string returnURL(const std::string& result, const std::string& orderNo = "CZ1") const {
        return kScheme + "://pay/?result=" + result + "&order_no=" + orderNo;
    }

    // Set by open(); null before it.
    std::shared_ptr<chongZhiViewController> recharge;
    std::vector<std::string> opened;
};

TEST_F(RechargeTest, TheScreenSetsUpThePaymentClient) {
    open();
    EXPECT_TRUE(isVisible("充值"));
    EXPECT_EQ(recharge->moneyTexF()->keyboardType(), ui::KeyboardType::decimalPad);
    EXPECT_TRUE(recharge->moneyTexF()->isFirstResponder());
    auto& payment = services::PaymentClient::shared();
    // Both channels, in this order.
    EXPECT_EQ(payment.enabledChannels(), (std::vector<std::string>{"wx", "alipay"}));
    EXPECT_TRUE(payment.debugMode());
}

// Boundaries on both sides of the 1 and 10000 limits. "10000.99" is accepted while "10001" is
// refused, and empty, zero and negative text all get the minimum message.
TEST_F(RechargeTest, AmountChecksInOrder) {
    struct Case {
        std::string amount;
        std::optional<std::string> message;  // none: the order is asked for
    } cases[] = {
        {"10000", std::nullopt},
        {"10001", "单次充值金额最高为10,000元"},
        {"10000.99", std::nullopt},
        {"20000", "单次充值金额最高为10,000元"},
        {"99999999999", "单次充值金额最高为10,000元"},
        {"", "单次充值金额不小于1元"},
        {"0", "单次充值金额不小于1元"},
        {"0.99", "单次充值金额不小于1元"},
        {"-5", "单次充值金额不小于1元"},
        {"1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("amount " + c.amount);
        server().clearRequests();
        open();
        press(c.amount);
        // Read straight after the press, while the message overlay still stands.
        auto shown = messagesOn(*recharge->view());
        idle();
        auto sent = server().lastRequest("/api/KXShopOrderinfo");
        if (c.message) {
            EXPECT_EQ(shown, std::vector<std::string>{*c.message});
            EXPECT_FALSE(sent);
            // A refusal leaves the typed text in the field.
            EXPECT_EQ(recharge->moneyTexF()->text(), c.amount);
        } else {
            EXPECT_TRUE(shown.empty());
            ASSERT_TRUE(sent);
            // For example, "10000.99" is sent as "10000.99", not rounded.
            EXPECT_EQ(sent->field("amount"), c.amount);  // exactly as typed
        }
    }
}

// The order carries only amount, sign and token. The sign is the MD5 hex of
// "amount=100.5&token=tok-42&key=" plus the account's user key, and the screen keeps the same
// value in signStr.
TEST_F(RechargeTest, TheOrderRequestIsSigned) {
    open();
    press("100.5");
    idle();
    auto sent = server().lastRequest("/api/KXShopOrderinfo");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->formNames(), (std::vector<std::string>{"amount", "sign", "token"}));
    std::string canonical = "amount=100.5&token=tok-42&key=" + account_signing::userKey(kAccount);
    EXPECT_EQ(sent->field("sign"), account_signing::md5Hex(canonical));
    EXPECT_EQ(recharge->signStr(), sent->field("sign"));
    EXPECT_EQ(sent->field("token"), "tok-42");
}

// The amount comes from the order reply, not from the typed "100". 1999.9 is charged as "1999",
// 10000 as "10000", and the text "250" as "250". A negative or null amount stops before the
// channel choice and logs result=invalid.
TEST_F(RechargeTest, TheChargeCarriesTheWholeAmountAndOpensTheChannelsApp) {
    struct Case {
        base::Json amount;
        std::string channelTitle;
        std::string charged;  // "": the payment cannot start
        std::string app;
    } cases[] = {
        {1999.9, "微信支付", "1999", "weixin://app/" + kScheme + "/pay/?"},
        {10000, "支付宝", "10000", "alipay://alipayclient/?"},
        {"250", "微信支付", "250", "weixin://app/"},
        {-3, "", "", ""},
        {nullptr, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount.dump());
        server().clearRequests();
        opened.clear();
        // Set before open() so that this case's order reply carries c.amount.
        answerOrder({{"order_no", "CZ1"}, {"amount", c.amount}});
        open();
        press("100");
        idle();
        if (c.charged.empty()) {
            EXPECT_FALSE(isVisible("选择支付方式"));
            EXPECT_TRUE(log().contains("result=invalid"));
            continue;
        }
        payWith(c.channelTitle);
        auto charge = server().lastRequest("/Charges/Charges");
        ASSERT_TRUE(charge);
        EXPECT_EQ(charge->formNames(), (std::vector<std::string>{"amount", "channel", "order_no"}));
        EXPECT_EQ(charge->field("amount"), c.charged);
        // The channel title picks the code: alipay for the one title, wx for the other.
        EXPECT_EQ(charge->field("channel"), c.channelTitle == "支付宝" ? "alipay" : "wx");
        EXPECT_EQ(charge->field("order_no"), "CZ1");
        ASSERT_EQ(opened.size(), 1u);
        // rfind(prefix, 0) is 0 only when the URL starts with c.app.
        EXPECT_EQ(opened[0].rfind(c.app, 0), 0u) << opened[0];
    }
}

// Every ending leaves the client not waiting. An unknown result such as "maybe" counts as invalid,
// and cancelling the channel choice counts as cancel. Only success shows an alert, and its single
// button returns to the wallet. Every other ending stays on the recharge screen with "100" still
// typed.
TEST_F(RechargeTest, EachPaymentResult) {
    struct Case {
        std::string what;
        std::string returned;  // "": cancelled in the channel choice
        std::string result;
    } cases[] = {
        {"paid", "success", "success"},
        {"left the app", "cancel", "cancel"},
        {"failed", "fail", "fail"},
        {"nonsense", "maybe", "invalid"},
        {"cancelled the choice", "", "cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        press("100");
        if (c.returned.empty()) {
            ASSERT_TRUE(Succeeded(tap("取消")));
        } else {
            payWith("微信支付");
            auto back = openURL(returnURL(c.returned));
            EXPECT_EQ(back.line(), "ok handled");
        }
        EXPECT_TRUE(log().contains("result=" + c.result));
        EXPECT_FALSE(services::PaymentClient::shared().isWaiting());
        auto alerts = ui::StyledAlert::alertsOn(*recharge->view());
        if (c.result != "success") {
            EXPECT_TRUE(alerts.empty());
            EXPECT_EQ(topScreen(), recharge);
            EXPECT_EQ(recharge->moneyTexF()->text(), "100");
            continue;
        }
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->style(), ui::StyledAlertStyle::success);
        EXPECT_EQ(alerts[0]->title(), "充值成功");
        EXPECT_EQ(alerts[0]->detail(), "感谢您的使用");
        EXPECT_FALSE(alerts[0]->cancelButton());
        ASSERT_TRUE(Succeeded(tap("朕知道了")));
        EXPECT_EQ(topScreen(), wallet);
    }
    // Checked once after all cases, so at least one ending logs a PaymentClient completion error
    // with code 3.
    EXPECT_TRUE(log().contains("completion error code:3 domain:PaymentClient"));
}

// A return URL is handled only while a payment waits, and only when its scheme and order number
// match. Another app's scheme, a missing order_no or the order number CZ2 are all refused without
// logging a result, and the payment keeps waiting.
TEST_F(RechargeTest, AReturnThatIsNotThePaymentsOwnIsRefused) {
    open();
    // Nothing waits yet.
    EXPECT_EQ(openURL(returnURL("success")).line(), "ok not handled");
    press("100");
    payWith("支付宝");
    EXPECT_EQ(openURL("otherapp://pay/?result=success&order_no=CZ1").line(), "ok not handled");
    EXPECT_EQ(openURL(kScheme + "://pay/?result=success").line(), "ok not handled");
    EXPECT_EQ(openURL(returnURL("success", "CZ2")).line(), "ok not handled");
    EXPECT_FALSE(log().contains("result="));
    EXPECT_TRUE(services::PaymentClient::shared().isWaiting());
    EXPECT_EQ(openURL(returnURL("success")).line(), "ok handled");
    EXPECT_TRUE(isVisible("充值成功"));
    // Handled once: the same return again is nobody's.
    EXPECT_EQ(openURL(returnURL("success")).line(), "ok not handled");
}

// An expired-login text from the order call shows as a message on the window, and no login prompt
// follows. No channel choice and no charge request follow either.
TEST_F(RechargeTest, ARefusedOrderShowsOnlyItsMessage) {
    server().on("POST", "/api/KXShopOrderinfo", StubServer::Reply::json(failed(kExpiredText)));
    open();
    press("100");
    ASSERT_TRUE(Succeeded(expect(kExpiredText)));
    EXPECT_EQ(messagesOn(*window()), std::vector<std::string>{kExpiredText});
    idle();
    EXPECT_FALSE(isVisible("选择支付方式"));
    EXPECT_FALSE(isVisible("去登录"));
    EXPECT_FALSE(server().lastRequest("/Charges/Charges"));
}

// "retvalue" is read as the reply check reads it: a text "-1" refuses like the number.
TEST_F(RechargeTest, TheOrderAnswersRetvalueDecidesWhetherThePaymentStarts) {
    // Refused cases answer with a message text, the rest with an order. Both paths must avoid
    // result=invalid, so a refusal must not be read as a bad order.
    for (const auto& c : retvalueCases()) {
        SCOPED_TRACE(c.what);
        base::Json msg = c.refused ? base::Json("余额不足") : base::Json{{"order_no", "CZ1"}, {"amount", 100}};
        server().on("POST", "/api/KXShopOrderinfo", StubServer::Reply::json(answerWith(c, msg)));
        open();
        press("100");
        if (c.refused) {
            ASSERT_TRUE(Succeeded(expect("余额不足")));
            EXPECT_EQ(messagesOn(*window()), std::vector<std::string>{"余额不足"});
            idle();
            EXPECT_FALSE(isVisible("选择支付方式"));
            EXPECT_FALSE(services::PaymentClient::shared().isWaiting());
            // Lets the overlay leave, since messagesOn in the next case counts any overlay still
            // standing.
            wait(1);  // the message goes
        } else {
            EXPECT_TRUE(messagesOn(*window()).empty());
            ASSERT_TRUE(Succeeded(expect("选择支付方式")));
            ASSERT_TRUE(Succeeded(tap("取消")));
        }
        EXPECT_FALSE(log().contains("result=invalid"));
    }
}

// A 400 reply to the charge opens no app, logs result=fail and shows no alert.
TEST_F(RechargeTest, AChargeTheBackEndRefusesFails) {
    server().on("POST", "/Charges/Charges",
                StubServer::Reply::json({{"error", {{"message", "no such order"}}}}, 400));
    open();
    press("100");
    payWith("微信支付");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log().contains("result=fail"));
    EXPECT_TRUE(ui::StyledAlert::alertsOn(*recharge->view()).empty());
}

// With the order reply held, two taps send one order. While the payment then waits, calling
// chongZhiBtn directly sends nothing. After the cancel return, the next press sends the second
// order.
TEST_F(RechargeTest, OneOrderPerPressWhileTheOrderIsSlow) {
    open();
    ASSERT_TRUE(Succeeded(fill(kField, "100")));
    holdAnswers("/api/KXShopOrderinfo");
    ASSERT_TRUE(Succeeded(tap("立即充值")));
    ASSERT_TRUE(Succeeded(tap("立即充值")));
    releaseAnswers();
    idle();
    EXPECT_EQ(server().requestsTo("/api/KXShopOrderinfo").size(), 1u);
    payWith("微信支付");
    EXPECT_EQ(opened.size(), 1u);
    // Still paying: a press starts nothing.
    recharge->chongZhiBtn();
    idle();
    EXPECT_EQ(server().requestsTo("/api/KXShopOrderinfo").size(), 1u);
    EXPECT_EQ(openURL(returnURL("cancel")).line(), "ok handled");
    recharge->chongZhiBtn();
    idle();
    EXPECT_EQ(server().requestsTo("/api/KXShopOrderinfo").size(), 2u);
}

// Back in front by hand (the app switcher, no return URL), the payment waits a second for its
// return, which comes with the foreground on a phone, and then ends as cancelled: the button
// works again and the wallet asks for its balance, in case the money went all the same.
TEST_F(RechargeTest, BackInFrontWithoutAReturnThePaymentEndsAfterASecond) {
    open();
    press("100");
    // Still choosing the channel: the sheet stays usable.
    ASSERT_TRUE(Succeeded(background()));
    ASSERT_TRUE(Succeeded(foreground()));
    wait(2);
    payWith("微信支付");
    ASSERT_EQ(opened.size(), 1u);

    ASSERT_TRUE(Succeeded(background()));
    ASSERT_TRUE(Succeeded(foreground()));
    // At 0.5 s after the foreground the payment still waits; by 1.1 s it has ended as cancel.
    wait(0.5);
    EXPECT_TRUE(services::PaymentClient::shared().isWaiting());
    // Counted before the timeout, so the +1 is the balance request made when the payment ends.
    const size_t balanceAsked = server().requestsTo("/api/ShopBalance").size();
    wait(0.6);
    idle();
    EXPECT_FALSE(services::PaymentClient::shared().isWaiting());
    EXPECT_TRUE(log().contains("result=cancel"));
    EXPECT_TRUE(ui::StyledAlert::alertsOn(*recharge->view()).empty());
    EXPECT_EQ(topScreen(), recharge);
    EXPECT_EQ(server().requestsTo("/api/ShopBalance").size(), balanceAsked + 1);
    // Too late: the payment has ended.
    EXPECT_EQ(openURL(returnURL("success")).line(), "ok not handled");

    // Cleared so that the checks below see only the second payment.
    log().clear();
    ASSERT_TRUE(Succeeded(tap("立即充值")));
    payWith("微信支付");
    EXPECT_EQ(server().requestsTo("/api/KXShopOrderinfo").size(), 2u);
    ASSERT_EQ(opened.size(), 2u);
    // This time the return follows the foreground: paid, not cancelled.
    ASSERT_TRUE(Succeeded(background()));
    ASSERT_TRUE(Succeeded(foreground()));
    // A return 0.3 s after the foreground, inside the second, wins over the timeout.
    wait(0.3);
    EXPECT_EQ(openURL(returnURL("success")).line(), "ok handled");
    wait(2);
    EXPECT_TRUE(isVisible("充值成功"));
    EXPECT_TRUE(log().contains("result=success"));
    EXPECT_FALSE(log().contains("result=cancel"));
}

TEST_F(RechargeTest, APaymentDoneAfterTheScreenWasLeftReachesTheWallet) {
    open();
    press("100");
    payWith("支付宝");
    // Leaving the screen does not drop the waiting payment. Its success return still updates the
    // wallet's label and Session::balance from the stubbed 188.00.
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(topScreen(), wallet);
    answerBalance({{"shopbalance", "188.00"}});
    EXPECT_EQ(openURL(returnURL("success")).line(), "ok handled");
    idle();
    EXPECT_EQ(wallet->moneyLab()->text(), "余额: ¥188.00");
    EXPECT_EQ(Session::balance.optionalValue(), "188.00");
}
