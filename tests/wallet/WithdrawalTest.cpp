/*
 * Drives the withdrawal grid and its Alipay and bank-card forms through the fixture's taps, the
 * stub server and the form controller's fields. The constructor sets a 100.00 balance, a check
 * answer saying a pay password exists, and success for both withdrawal paths. Single tests replace
 * any of these with server().on before opening a form. A press of 提现 first validates the entries,
 * then asks the pay-password check, then shows the pad. Confirming the pad sends the signed
 * withdrawal, and its answer decides the alert and whether the balance is fetched again.
 * holdAnswers and releaseAnswers stand in for slow replies.
 */
#include "account/PassAgainViewController.h"
#include "app/PayPwdView.h"
#include "platform/ui/SlidingTabBar.h"
#include "platform/ui/TextField.h"
#include "tests/account/AccountSigning.h"
#include "tests/wallet/WalletFixture.h"
#include "wallet/TiXianTypeViewController.h"
#include "wallet/TiXianViewController.h"

namespace {

constexpr const char* kCheck = "/api/KXShopCheckPayPass";
constexpr const char* kAlipayPath = "/api/KXShopWithdrawOrder";
constexpr const char* kBankPath = "/api/KxShopWithdrawOrders";

// bank defaults to empty, so three-value initialisers, as the Alipay cases use, leave it unset.
struct Entries {
    std::string name, account, amount, bank{};
};

}  // namespace

// The wallet (balance 100.00) with its withdrawal grid and forms on top.
class WithdrawalTest : public WalletFixture {
protected:
    WithdrawalTest() {
        answerBalance({{"shopbalance", "100.00"}});
        answerCheck("存在支付密码");
        server().on("POST", kAlipayPath, StubServer::Reply::json(good()));
        server().on("POST", kBankPath, StubServer::Reply::json(good()));
    }

    // The message text decides the outcome. As NoPayPasswordOffersToSetOne shows, "不存在支付密码" leads
    // to an error alert instead of the pad.
    void answerCheck(const std::string& message) {
        server().on("POST", kCheck, StubServer::Reply::json(good({{"msg", {{"message", message}}}})));
    }

    // An ASSERT failure in this helper returns from the helper only, so callers see form as null
    // or stale.
    void openForm(const std::string& channel) {
        openWallet();
        ASSERT_TRUE(Succeeded(tap("提现")));
        ASSERT_TRUE(Succeeded(tap(channel)));
        settle();
        form = std::dynamic_pointer_cast<TiXianTypeViewController>(topScreen());
        ASSERT_TRUE(form);
    }

    // The bank field is filled only when the form has one; the Alipay form's three rows include no
    // bank row.
    void enter(const Entries& e) {
        form->userFiled()->setText(e.name);
        form->numberFiled()->setText(e.account);
        form->monkeyFiled()->setText(e.amount);
        if (form->bankFiled()) form->bankFiled()->setText(e.bank);
    }

    // Covers only alerts on the form's own view. Alerts shown on the grid after the form was left
    // are not counted.
    std::vector<std::shared_ptr<ui::StyledAlert>> alerts() const { return ui::StyledAlert::alertsOn(*form->view()); }

    // Taps each digit key by its title, then 确定. idle lets the withdrawal request and its answer
    // run.
    void enterPassword(const std::string& digits) {
        ASSERT_TRUE(form->myPayPwdView());
        for (char d : digits) ASSERT_TRUE(Succeeded(tap(std::string(1, d))));
        ASSERT_TRUE(Succeeded(tap("确定")));
        idle();
    }

    // An Alipay withdrawal confirmed on the pad, then the form left while its answer is held.
    void confirmThenLeave(const std::string& password) {
        openForm("支付宝");
        enter({"王五", "13912345678", "60", ""});
        ASSERT_TRUE(Succeeded(tap("提现")));
        // The check is answered before the hold, so only the withdrawal answer is held back.
        idle();
        holdAnswers(kAlipayPath);
        for (char d : password) ASSERT_TRUE(Succeeded(tap(std::string(1, d))));
        ASSERT_TRUE(Succeeded(tap("确定")));
        // Leaves the form while the withdrawal request is still unanswered.
        ASSERT_TRUE(Succeeded(back()));
    }

    std::shared_ptr<TiXianTypeViewController> form;
};

TEST_F(WithdrawalTest, TheGridOpensTheTwoForms) {
    openWallet();
    ASSERT_TRUE(Succeeded(tap("提现")));
    auto grid = std::dynamic_pointer_cast<TiXianViewController>(topScreen());
    ASSERT_TRUE(grid);
    ASSERT_TRUE(Succeeded(tap("敬请期待")));
    // The placeholder tile only shows a message and keeps the grid on top.
    EXPECT_EQ(messagesOn(*window()), std::vector<std::string>{"暂无内容,敬请期待"});
    EXPECT_EQ(topScreen(), grid);
    wait(1);  // the message goes

    ASSERT_TRUE(Succeeded(tap("银联")));
    settle();
    form = std::dynamic_pointer_cast<TiXianTypeViewController>(topScreen());
    ASSERT_TRUE(form);
    EXPECT_TRUE(isVisible("提现到银联"));
    EXPECT_EQ(form->rowArray(), (std::vector<std::string>{"姓名", "卡号", "银行", "金额"}));
    // The limit comes from the 100.00 balance set in the constructor.
    EXPECT_EQ(form->monkeyFiled()->placeholder(), "最多可提现100.00元");
    EXPECT_EQ(form->numberFiled()->keyboardType(), ui::KeyboardType::numberPad);
    EXPECT_TRUE(form->userFiled()->isFirstResponder());
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(tap("支付宝")));
    settle();
    form = std::dynamic_pointer_cast<TiXianTypeViewController>(topScreen());
    EXPECT_TRUE(isVisible("提现到支付宝"));
    EXPECT_EQ(form->pleaoterArray(), (std::vector<std::string>{"支付宝姓名", "支付宝账号", "金额"}));
    // The Alipay account field uses an ASCII keyboard because it also takes e-mail addresses.
    EXPECT_EQ(form->numberFiled()->keyboardType(), ui::KeyboardType::asciiCapable);
}

TEST_F(WithdrawalTest, AlipayChecksInOrder) {
    struct Case {
        Entries entries;
        std::optional<std::string> balance;
        std::optional<std::string> message;  // none: the pay-password check is asked
    } cases[] = {
        {{"", "13912345678", "999"}, "100.00", "主人,忘记填东西了"},
        {{"王五", "", "5"}, "100.00", "主人,忘记填东西了"},
        {{"王五", "13912345678", "100.01"}, "100.00", "余额不够"},
        {{"王五", "13912345678", "5"}, std::nullopt, "余额不够"},
        {{"王五", "13912345678", "0"}, "100.00", "金额不能为0"},
        {{"王五", "13912345678", "0.0"}, "100.00", "金额不能为0"},
        {{"王五", "13912345678", "00"}, "100.00", "金额不能为0"},
        {{"王五", "13912345678", "-5"}, "100.00", "金额不能为0"},
        {{"王五", "13912345678", "abc"}, "100.00", "金额不能为0"},
        {{"王五", "12912345678", "5"}, "100.00", "逗我玩呢?火星来的支付宝账号"},
        {{"王五", "15412345678", "5"}, "100.00", "逗我玩呢?火星来的支付宝账号"},
        {{"王五", "wang", "5"}, "100.00", "逗我玩呢?火星来的支付宝账号"},
        {{"王五", "13912345678", "100"}, "100.00", std::nullopt},
        {{"王五", "wang.wu+pay@mail.com", "0.01"}, "100.00", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.name + " " + c.entries.account + " " + c.entries.amount);
        // Clearing first makes lastRequest(kCheck) reflect only this case.
        server().clearRequests();
        openForm("支付宝");
        // Set after the form opens, so the check made on the tap reads this value; nullopt removes
        // the stored balance.
        Session::balance.storeOrRemove(c.balance);
        enter(c.entries);
        ASSERT_TRUE(Succeeded(tap("提现")));
        idle();
        auto shown = alerts();
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->style(), ui::StyledAlertStyle::warning);
            EXPECT_EQ(shown[0]->title(), "温馨提示");
            EXPECT_EQ(shown[0]->detail(), *c.message);
            EXPECT_FALSE(shown[0]->cancelButton());
            EXPECT_EQ(shown[0]->confirmButton()->currentTitle(), "我知道了");
            EXPECT_FALSE(server().lastRequest(kCheck));
        } else {
            EXPECT_TRUE(shown.empty());
            auto check = server().lastRequest(kCheck);
            ASSERT_TRUE(check);
            // The check request carries only the token.
            EXPECT_EQ(check->formNames(), std::vector<std::string>{"token"});
            EXPECT_TRUE(form->myPayPwdView());
        }
    }
}

TEST_F(WithdrawalTest, BankCardChecksInOrder) {
    // Seventeen characters of three UTF-8 bytes each. substr(0, 16 * 3) keeps 48 bytes, exactly
    // sixteen characters, which the third case accepts.
    const std::string seventeen = "一二三四五六七八九十一二三四五六七";
    struct Case {
        Entries entries;
        std::optional<std::string> message;
    } cases[] = {
        {{"王五", "6222020200112233", "5", ""}, "主人,忘记填东西了"},
        {{seventeen, "622202020011223", "5", "工行"}, "主人的名字太长了,小的识别不了"},
        {{seventeen.substr(0, 16 * 3), "6222020200112233", "5", "工行"}, std::nullopt},
        {{"王五", "622202020011223", "5", "工行"}, "银行卡号输错了吧"},
        {{"王五", "6222020200112233", "100.01", "工行"}, "余额不够"},
        {{"王五", "6222020200112233", "0", "工行"}, "金额不能为0"},
        {{"王五", "6222020200112233", "0.00", "工行"}, "金额不能为0"},
        {{"王五", "6222020200112233", "50", "工行"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.name + " " + c.entries.account + " " + c.entries.amount);
        server().clearRequests();
        openForm("银联");
        enter(c.entries);
        ASSERT_TRUE(Succeeded(tap("提现")));
        idle();
        auto shown = alerts();
        if (c.message) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->detail(), *c.message);
            EXPECT_FALSE(server().lastRequest(kCheck));
        } else {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(server().lastRequest(kCheck));
        }
    }
}

TEST_F(WithdrawalTest, TheAlipayAccountTakesPhoneNumbersAndEmailAddresses) {
    openForm("支付宝");
    ASSERT_TRUE(Succeeded(fill("支付宝姓名", "欧阳王五六")));  // five characters do not lock the account
    ASSERT_TRUE(Succeeded(fill("支付宝账号", "wang.wu+pay@mail.com")));
    EXPECT_EQ(form->numberFiled()->text(), "wang.wu+pay@mail.com");
    ASSERT_TRUE(Succeeded(fill("支付宝账号", "13912345678")));
    EXPECT_EQ(form->numberFiled()->text(), "13912345678");
    // A character the account field refuses is reported in the result's line. erase(1) then drops
    // the last digit, 13912345678 becoming 1391234567.
    auto refused = type("号");
    EXPECT_NE(refused.line().find("refused"), std::string::npos) << refused.line();
    ASSERT_TRUE(Succeeded(erase(1)));
    EXPECT_EQ(form->numberFiled()->text(), "1391234567");
}

TEST_F(WithdrawalTest, NoPayPasswordOffersToSetOne) {
    // Replaces the constructor's answer before the form opens.
    answerCheck("不存在支付密码");
    openForm("银联");
    enter({"王五", "6222020200112233", "50", "工行"});
    ASSERT_TRUE(Succeeded(tap("提现")));
    idle();
    EXPECT_FALSE(form->myPayPwdView());
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->style(), ui::StyledAlertStyle::error);
    EXPECT_EQ(shown[0]->title(), "错误提示");
    EXPECT_EQ(shown[0]->detail(), "不存在支付密码");
    EXPECT_EQ(shown[0]->cancelButton()->currentTitle(), "取消");
    ASSERT_TRUE(Succeeded(tap("去设置")));
    auto reset = std::dynamic_pointer_cast<PassAgainViewController>(topScreen());
    ASSERT_TRUE(reset);
    // The reset screen opens in its withdrawal mode with the matching title.
    EXPECT_TRUE(reset->isTiXian());
    EXPECT_EQ(reset->titleLabText(), "设置提现密码");
}

TEST_F(WithdrawalTest, TheSignedRequestsCarryExactlyTheirFields) {
    struct Case {
        std::string channel, path;
        Entries entries;
        std::vector<std::string> names;
        // canonical lists every sent field except sign, in name order. "P" marks where the
        // enciphered pay password goes.
        std::string canonical;
    } cases[] = {
        {"支付宝", kAlipayPath, {"王五", "13912345678", "50.5"},
         {"alipayname", "paypass", "sign", "swmoney", "swrelevanceno", "token"},
         "alipayname=王五&paypass=P&swmoney=50.5&swrelevanceno=13912345678&token=tok-42"},
        {"银联", kBankPath, {"王五", "6222020200112233", "50", "工商银行"},
         {"bankname", "openbank", "paypass", "sign", "swmoney", "swrelevanceno", "token"},
         "bankname=王五&openbank=工商银行&paypass=P&swmoney=50&swrelevanceno=6222020200112233&token=tok-42"},
    };
    const std::string cipher = account_signing::cipher("654321");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        openForm(c.channel);
        enter(c.entries);
        ASSERT_TRUE(Succeeded(tap("提现")));
        idle();
        enterPassword("654321");
        auto sent = server().lastRequest(c.path);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->formNames(), c.names);
        EXPECT_EQ(sent->field("paypass"), cipher);
        std::string canonical = c.canonical;
        // 9 is the length of "paypass=P". The marker is swapped for the real cipher before the
        // user key is appended and the whole string is hashed with md5Hex.
        canonical.replace(canonical.find("paypass=P"), 9, "paypass=" + cipher);
        canonical += "&key=" + account_signing::userKey(kAccount);
        EXPECT_EQ(sent->field("sign"), account_signing::md5Hex(canonical));
        EXPECT_EQ(form->signStr(), sent->field("sign"));
        // Dismisses the success alert so the next case starts from a clean screen.
        ASSERT_TRUE(Succeeded(tap("确定")));  // the success alert
    }
}

TEST_F(WithdrawalTest, ARefusedWithdrawalOffersToSetThePayPassword) {
    // Every bank-card withdrawal answer is now a failure with this message.
    server().on("POST", kBankPath, StubServer::Reply::json(failed("支付密码错误")));
    openForm("银联");
    enter({"王五", "6222020200112233", "50", "工商银行"});
    ASSERT_TRUE(Succeeded(tap("提现")));
    idle();
    enterPassword("111111");
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "错误提示");
    EXPECT_EQ(shown[0]->detail(), "支付密码错误");
    ASSERT_TRUE(Succeeded(tap("取消")));
    // Cancelling the refusal keeps the form and what was entered, so the same entries can be sent
    // again.
    EXPECT_EQ(topScreen(), form);
    EXPECT_EQ(form->monkeyFiled()->text(), "50");
    ASSERT_TRUE(Succeeded(tap("提现")));
    idle();
    enterPassword("111111");
    // On the second refusal, "设置" opens the pay-password reset.
    ASSERT_TRUE(Succeeded(tap("设置")));
    auto reset = std::dynamic_pointer_cast<PassAgainViewController>(topScreen());
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->titleLabText(), "设置提现密码");
}

// "retvalue" is read as the reply check reads it: a text "-1" refuses like the number.
TEST_F(WithdrawalTest, TheAnswersRetvalueDecidesWhetherTheMoneyMoved) {
    for (const auto& c : retvalueCases()) {
        SCOPED_TRACE(c.what);
        server().on("POST", kBankPath, StubServer::Reply::json(answerWith(c, "余额不足")));
        openForm("银联");
        enter({"王五", "6222020200112233", "50", "工商银行"});
        ASSERT_TRUE(Succeeded(tap("提现")));
        idle();
        // Cleared after the check and before the pad, so any balance request found later was
        // caused by the withdrawal answer.
        server().clearRequests();
        enterPassword("654321");
        auto shown = alerts();
        ASSERT_EQ(shown.size(), 1u);
        if (c.refused) {
            EXPECT_EQ(shown[0]->style(), ui::StyledAlertStyle::error);
            EXPECT_EQ(shown[0]->title(), "错误提示");
            EXPECT_EQ(shown[0]->detail(), "余额不足");
            EXPECT_TRUE(isVisible("设置"));
            // Nothing moved: the wallet has no reason to ask again.
            EXPECT_FALSE(server().lastRequest("/api/ShopBalance"));
            ASSERT_TRUE(Succeeded(tap("取消")));
            EXPECT_EQ(topScreen(), form);
        } else {
            EXPECT_EQ(shown[0]->style(), ui::StyledAlertStyle::success);
            EXPECT_EQ(shown[0]->title(), "温馨提示");
            EXPECT_EQ(shown[0]->detail(), "提现成功");
            EXPECT_TRUE(server().lastRequest("/api/ShopBalance"));
            ASSERT_TRUE(Succeeded(tap("确定")));
        }
    }
}

TEST_F(WithdrawalTest, ADoneWithdrawalReturnsToTheWalletsWithdrawalRecords) {
    openForm("银联");
    enter({"王五", "6222020200112233", "50", "工商银行"});
    ASSERT_TRUE(Succeeded(tap("提现")));
    idle();
    enterPassword("654321");
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->style(), ui::StyledAlertStyle::success);
    EXPECT_EQ(shown[0]->title(), "温馨提示");
    EXPECT_EQ(shown[0]->detail(), "提现成功");
    EXPECT_FALSE(shown[0]->cancelButton());
    server().clearRequests();
    ASSERT_TRUE(Succeeded(tap("确定")));
    settle();
    // Confirming success pops back to the wallet, with only the home and wallet screens on the
    // stack. The withdrawal tab is selected, and the balance and withdrawal records are fetched
    // again.
    EXPECT_EQ(topScreen(), wallet);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(wallet->slideBar()->selectedIndex(), WalletViewController::kWithdrawalTab);
    EXPECT_TRUE(server().lastRequest("/api/ShopBalance"));
    EXPECT_TRUE(server().lastRequest("/api/KXShopWithdraw"));
}

TEST_F(WithdrawalTest, OnePadPerPressWhileTheCheckIsSlow) {
    openForm("支付宝");
    enter({"王五", "13912345678", "60", ""});
    // The check is held, so the second tap comes while the first check is still pending.
    holdAnswers(kCheck);
    ASSERT_TRUE(Succeeded(tap("提现")));
    ASSERT_TRUE(Succeeded(tap("提现")));
    releaseAnswers();
    idle();
    EXPECT_EQ(server().requestsTo(kCheck).size(), 1u);
    size_t pads = 0;
    // Counts PayPwdView subviews to prove the two taps raised a single pad.
    for (const auto& v : form->view()->subviews()) pads += std::dynamic_pointer_cast<PayPwdView>(v) ? 1 : 0;
    EXPECT_EQ(pads, 1u);
    // A press while the pad shows does nothing either.
    form->tiXIanBtnClick();
    idle();
    EXPECT_EQ(server().requestsTo(kCheck).size(), 1u);
    enterPassword("654321");
    EXPECT_EQ(server().requestsTo(kAlipayPath).size(), 1u);
}

TEST_F(WithdrawalTest, AWithdrawalDoneAfterTheFormWasLeftReachesTheBalance) {
    confirmThenLeave("654321");
    // Stubbed before release, so the balance refresh that follows success reads 40.00.
    answerBalance({{"shopbalance", "40.00"}});
    releaseAnswers();
    idle();
    EXPECT_EQ(Session::balance.optionalValue(), "40.00");
    EXPECT_EQ(wallet->moneyLab()->text(), "余额: ¥40.00");
    // The merchant learns it on the grid, where the form was left.
    auto grid = topScreen();
    ASSERT_EQ(ui::StyledAlert::alertsOn(*grid->view()).size(), 1u);
    EXPECT_EQ(ui::StyledAlert::alertsOn(*grid->view())[0]->detail(), "提现成功");
    ASSERT_TRUE(Succeeded(tap("确定")));
    EXPECT_EQ(topScreen(), grid);
    ASSERT_TRUE(Succeeded(tap("支付宝")));
    settle();
    form = std::dynamic_pointer_cast<TiXianTypeViewController>(topScreen());
    ASSERT_TRUE(form);
    // A form opened afterwards takes its limit from the updated balance.
    EXPECT_EQ(form->monkeyFiled()->placeholder(), "最多可提现40.00元");
}

// A refusal that comes after the form was left shows on the screen the merchant went back to,
// and "设置" opens the pay-password reset from there.
TEST_F(WithdrawalTest, ARefusalAfterTheFormWasLeftShowsWhereTheMerchantIs) {
    server().on("POST", kAlipayPath, StubServer::Reply::json(failed("支付密码错误")));
    confirmThenLeave("111111");
    auto grid = topScreen();
    // The back step in confirmThenLeave left the form, so the grid is on top.
    ASSERT_NE(grid, form);
    releaseAnswers();
    ASSERT_TRUE(Succeeded(idle()));
    // Nothing lands on the form that was left; the refusal appears on the grid.
    EXPECT_TRUE(alerts().empty());
    auto shown = ui::StyledAlert::alertsOn(*grid->view());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->detail(), "支付密码错误");
    ASSERT_TRUE(Succeeded(tap("设置")));
    auto reset = std::dynamic_pointer_cast<PassAgainViewController>(topScreen());
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->titleLabText(), "设置提现密码");
    // The reset is pushed from the grid, on top of the home, wallet and grid screens.
    EXPECT_EQ(nav->viewControllers().size(), 4u) << "home, wallet, grid, reset";
}
