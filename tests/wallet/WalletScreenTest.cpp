/*
 * Tests the wallet screen against WalletFixture's stub back end, case by case. It covers the
 * balance label and stored session balance, the tab bar and pager following each other, record
 * rows per page, paging in windows of twenty, the empty-page image, the expired-login reload and
 * the bottom bar's layout across phone sizes. Each test replaces stub answers with server().on and
 * opens the wallet with openWallet, which pushes it over a home screen and settles past the pages'
 * delayed first load. It then reads back sent requests, labels and page rows.
 */
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Button.h"
#include "account/LoginViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/SlidingTabBar.h"
#include "tests/support/LayoutAudit.h"
#include "tests/wallet/WalletFixture.h"
#include "tests/support/PhoneSizes.h"
#include "wallet/WalletModel.h"

#include <algorithm>
#include <functional>

namespace {

using Rows = std::vector<base::Json>;

// Builds a JSON array of make(0) through make(count - 1); a count of 0 gives an empty array.
base::Json rows(int count, const std::function<base::Json(int)>& make) {
    base::Json out = base::Json::array();
    for (int i = 0; i < count; ++i) out.push_back(make(i));
    return out;
}

}  // namespace

class WalletScreenTest : public WalletFixture {};

// Session holds "9.99" before each case to show whether the reply overwrites it. A failed or
// refused call keeps it while the label reads 0.00. A good reply without shopbalance clears it. A
// number is stored as the text sent, but shown rounded to two places, so "1.005" shows as 1.01.
TEST_F(WalletScreenTest, BalanceLabelAndTheStoredBalance) {
    struct Case {
        const char* what;
        StubServer::Reply reply;
        const char* label;
        std::optional<std::string> stored;
    } cases[] = {
        {"no answer", StubServer::Reply::text("down", 500), "余额: ¥0.00", "9.99"},
        {"refused", StubServer::Reply::json(failed(kNoDataText)), "余额: ¥0.00", "9.99"},
        {"no shopbalance", StubServer::Reply::json(good({{"msg", base::Json::object()}})), "余额: ¥0.00", std::nullopt},
        {"rounded", StubServer::Reply::json(good({{"msg", {{"shopbalance", "1234.567"}}}})), "余额: ¥1234.57",
         "1234.567"},
        // A float would show 16777216.00.
        {"large", StubServer::Reply::json(good({{"msg", {{"shopbalance", "16777217.01"}}}})), "余额: ¥16777217.01",
         "16777217.01"},
        // From the decimal text: a double would show 1.00.
        {"a half cent", StubServer::Reply::json(good({{"msg", {{"shopbalance", "1.005"}}}})), "余额: ¥1.01", "1.005"},
        {"no number", StubServer::Reply::json(good({{"msg", {{"shopbalance", "NaN"}}}})), "余额: ", "NaN"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session::balance.set("9.99");
        server().on("POST", "/api/ShopBalance", c.reply);
        openWallet();
        EXPECT_EQ(wallet->moneyLab()->text(), c.label);
        EXPECT_TRUE(isVisible(c.label));
        EXPECT_EQ(Session::balance.optionalValue(), c.stored);
        auto sent = server().lastRequest("/api/ShopBalance");
        ASSERT_TRUE(sent);
        // The balance request carries only the token.
        EXPECT_EQ(sent->formNames(), std::vector<std::string>{"token"});
        EXPECT_EQ(sent->field("token"), "tok-42");
    }
}

// Going back from recharge asks a second time, and the new "100.5" shows as "100.50".
TEST_F(WalletScreenTest, EveryAppearanceAsksForTheBalanceAgain) {
    openWallet();
    EXPECT_EQ(server().requestsTo("/api/ShopBalance").size(), 1u);
    answerBalance({{"shopbalance", "100.5"}});
    ASSERT_TRUE(Succeeded(tap("充值")));
    ASSERT_TRUE(Succeeded(expect("请输入充值金额")));
    ASSERT_TRUE(Succeeded(back()));
    idle();
    EXPECT_EQ(server().requestsTo("/api/ShopBalance").size(), 2u);
    EXPECT_TRUE(isVisible("余额: ¥100.50"));
    EXPECT_TRUE(isVisible("店铺钱包"));
}

TEST_F(WalletScreenTest, TabsAndPagerFollowEachOther) {
    openWallet();
    auto bar = wallet->slideBar();
    EXPECT_EQ(bar->titles(), WalletViewController::tabTitles());
    ASSERT_TRUE(Succeeded(tap("提现记录")));
    // Tapping the fourth tab scrolls the pager to row 3 and loads that page's list.
    settle();
    EXPECT_EQ(bar->selectedIndex(), 3);
    EXPECT_EQ(wallet->tableView()->indexPathsForVisibleRows(), std::vector<ui::IndexPath>{(ui::IndexPath{0, 3})});
    EXPECT_TRUE(server().lastRequest("/api/KXShopWithdraw"));
    ASSERT_TRUE(Succeeded(swipe("right")));
    EXPECT_EQ(bar->selectedIndex(), 2);
    // The withdrawal's notification turns to the withdrawal records from anywhere.
    ASSERT_TRUE(Succeeded(tap("全部")));
    // The reload notification selects tab 3 even after another tab was chosen.
    base::NotificationCenter::defaultCenter().post(WalletViewController::kReloadNotification);
    EXPECT_EQ(bar->selectedIndex(), 3);
    EXPECT_EQ(wallet->tableView()->indexPathsForVisibleRows(), std::vector<ui::IndexPath>{(ui::IndexPath{0, 3})});
}

// Each page maps its own fields. On page 0, a sadtype with no known kind, such as 7 or a huge
// negative, gives an empty kind. Page 1's status is fixed whatever the remark says. Pages 3 and 4
// map their state codes, and unknown codes leave the status empty. Amounts are rounded to two
// places: "2.675" to 2.68, "abc" and "-0.004" to 0.00, and "1e308" gives no amount text. Any row
// hides the empty-page image.
TEST_F(WalletScreenTest, RecordRowsShowKindAmountAndStateByPage) {
    struct Case {
        int page;
        base::Json record;
        std::vector<std::string> texts;  // kind, time, amount, status
    } cases[] = {
        {0, {{"sadtype", 1}, {"currentmoney", "12.5"}, {"remark", "已扣除"}}, {"平台服务费", "T", "¥12.50元", "已扣除"}},
        {0, {{"sadtype", 4}, {"currentmoney", "16777217.01"}, {"remark", "成功"}}, {"充值", "T", "¥16777217.01元", "成功"}},
        {0, {{"sadtype", 7}, {"currentmoney", "1"}, {"remark", "?"}}, {"", "T", "¥1.00元", "?"}},
        {0, {{"sadtype", -99999999999}, {"currentmoney", "1"}, {"remark", "?"}}, {"", "T", "¥1.00元", "?"}},
        {1, {{"sscmoney", "3.5"}, {"remark", "已扣除"}}, {"平台服务费", "T", "¥3.50元", "完成"}},
        {2, {{"sroney", "88"}, {"remark", "已到账"}}, {"维系酬金", "T", "¥88.00元", "已到账"}},
        {3, {{"swmoney", "50"}, {"swstate", 2}}, {"提现", "T", "¥50.00元", "审核通过等待打款"}},
        {3, {{"swmoney", "50"}, {"swstate", 1}}, {"提现", "T", "¥50.00元", "等待管理员审核"}},
        {3, {{"swmoney", "50"}, {"swstate", 0}}, {"提现", "T", "¥50.00元", ""}},
        {3, {{"swmoney", "50"}, {"swstate", 5}}, {"提现", "T", "¥50.00元", ""}},
        {3, {{"swmoney", "50"}, {"swstate", -99999999999}}, {"提现", "T", "¥50.00元", ""}},
        {4, {{"truemoney", "100"}, {"srstate", 1}}, {"充值", "T", "¥100.00元", "成功"}},
        {4, {{"truemoney", "0.1"}, {"srstate", 0}}, {"充值", "T", "¥0.10元", "待支付"}},
        {4, {{"truemoney", "abc"}, {"srstate", 2}}, {"充值", "T", "¥0.00元", ""}},
        {4, {{"truemoney", "2.675"}, {"srstate", 1}}, {"充值", "T", "¥2.68元", "成功"}},
        {3, {{"swmoney", "-0.004"}, {"swstate", 4}}, {"提现", "T", "¥0.00元", "完成"}},
        {0, {{"sadtype", 1}, {"currentmoney", "1e308"}, {"remark", "?"}}, {"平台服务费", "T", "", "?"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.record.dump());
        // Every row's time then reads "T".
        c.record["createtime"] = "T";
        server().on("POST", "/" + WalletTableViewCell::listAddress(c.page),
                    StubServer::Reply::json(good({{"msg", base::Json::array({c.record})}})));
        openWallet();
        ASSERT_TRUE(Succeeded(tap(WalletViewController::tabTitles()[c.page])));
        settle();
        EXPECT_EQ(rowTexts(c.page, 0), c.texts);
        EXPECT_TRUE(page(c.page)->imgView()->isHidden());
    }
}

// The stub serves 20 rows for a startIndex up to 20 and refuses any later window. served counts
// the windows actually answered.
TEST_F(WalletScreenTest, PagesAskInWindowsOfTwentyAndSeeTheEnd) {
    int served = 0;
    server().on("POST", "/api/KXShopAccountDetail", [&](const StubServer::Request& r) {
        int start = std::stoi(r.field("startIndex").value_or("0"));
        if (start > 20) return StubServer::Reply::json(failed(kNoDataText));
        ++served;
        return StubServer::Reply::json(good({{"msg", rows(20, [&](int i) {
                                                   return base::Json{{"sadtype", 2}, {"currentmoney", std::to_string(start + i)}};
                                               })}}));
    });
    openWallet();
    auto first = server().lastRequest("/api/KXShopAccountDetail");
    ASSERT_TRUE(first);
    // Windows are 1-based and inclusive: the first asks for 1 to 20, with createtime empty.
    EXPECT_EQ(first->formNames(), (std::vector<std::string>{"createtime", "endIndex", "startIndex", "token"}));
    EXPECT_EQ(first->field("createtime"), "");
    EXPECT_EQ(first->field("startIndex"), "1");
    EXPECT_EQ(first->field("endIndex"), "20");
    EXPECT_EQ(page(0)->rows().size(), 20u);

    ASSERT_TRUE(Succeeded(scrollEnd()));
    idle();
    auto more = server().lastRequest("/api/KXShopAccountDetail");
    // Reaching the end asks for 21 to 40. The refusal marks the footer as having no more data and
    // keeps the 20 rows.
    EXPECT_EQ(more->field("startIndex"), "21");
    EXPECT_EQ(more->field("endIndex"), "40");
    EXPECT_EQ(page(0)->list().footer()->state(), ui::RefreshState::noMoreData);
    EXPECT_EQ(page(0)->rows().size(), 20u);
    // Far enough down, the button back to the top shows.
    EXPECT_FALSE(page(0)->topBtn()->isHidden());
    // The top button scrolls back and hides itself within 0.5 s.
    page(0)->topBtnClick();
    wait(0.5);
    EXPECT_TRUE(page(0)->topBtn()->isHidden());

    ASSERT_TRUE(Succeeded(pull()));
    idle();
    auto again = server().lastRequest("/api/KXShopAccountDetail");
    // Pulling to refresh asks for 1 to 20 again and replaces the rows rather than adding 20 more.
    // served reaches 2, counting the first load and this pull.
    EXPECT_EQ(again->field("startIndex"), "1");
    EXPECT_EQ(again->field("endIndex"), "20");
    EXPECT_EQ(page(0)->rows().size(), 20u);
    EXPECT_EQ(served, 2);

    // The other pages send no "createtime".
    wallet->slideBar()->tapItem(2);  // the rows show "维系酬金" too
    settle();
    auto reward = server().lastRequest("/api/KXShopReward");
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->formNames(),
              (std::vector<std::string>{"endIndex", "startIndex", "token"}));
}

TEST_F(WalletScreenTest, ALoadMoreLostToTheNetworkIsAskedForAgain) {
    // 45 records, the amount of each its position.
    server().on("POST", "/api/KXShopAccountDetail", [](const StubServer::Request& r) {
        // The end is clamped at 45, so a window of 41 to 60 would get five rows and anything past
        // 45 a refusal.
        int start = std::stoi(r.field("startIndex").value_or("0"));
        int end = std::min(45, std::stoi(r.field("endIndex").value_or("0")));
        if (start > end) return StubServer::Reply::json(failed(kNoDataText));
        return StubServer::Reply::json(good({{"msg", rows(end - start + 1, [&](int i) {
                                                   return base::Json{{"sadtype", 2}, {"currentmoney", std::to_string(start + i)}};
                                               })}}));
    });
    openWallet();
    ASSERT_EQ(page(0)->rows().size(), 20u);
    ASSERT_TRUE(Succeeded(network(false)));
    ASSERT_TRUE(Succeeded(scrollEnd()));
    ASSERT_TRUE(Succeeded(idle()));
    // With the network off, the load-more fails and keeps 20 rows. The footer is no longer
    // refreshing, so a later swipe can ask again.
    EXPECT_EQ(page(0)->rows().size(), 20u);
    EXPECT_FALSE(page(0)->list().footer()->isRefreshing());
    // Lets the error message leave before the next step.
    wait(1);  // the error message goes

    ASSERT_TRUE(Succeeded(network(true)));
    size_t asked = server().requestsTo("/api/KXShopAccountDetail").size();
    ASSERT_TRUE(Succeeded(swipe("up")));
    ASSERT_TRUE(Succeeded(idle()));
    // One more request for the same window, 21 to 40, not a skip to the next one.
    ASSERT_EQ(server().requestsTo("/api/KXShopAccountDetail").size(), asked + 1);
    auto again = server().lastRequest("/api/KXShopAccountDetail");
    EXPECT_EQ(again->field("startIndex"), "21");
    EXPECT_EQ(again->field("endIndex"), "40");
    std::vector<std::string> amounts;
    for (const auto& record : page(0)->rows()) amounts.push_back(record->W_currentmoney.value_or("?"));
    std::vector<std::string> expected;
    for (int i = 1; i <= 40; ++i) expected.push_back(std::to_string(i));
    // Amounts 1 to 40 in order, with no gap or duplicate from the failed attempt.
    EXPECT_EQ(amounts, expected);
}

TEST_F(WalletScreenTest, OpeningTheWalletLoadsAllRecordsByItself) {
    server().on("POST", "/api/KXShopAccountDetail",
                StubServer::Reply::json(good({{"msg", base::Json::array({{{"sadtype", 3},
                                                                          {"createtime", "2026-12-12 10:01:03"},
                                                                          {"currentmoney", "100"},
                                                                          {"remark", "等待管理员审核"}}})}})));
    openWallet();
    // The first page loads once on opening, with no tab tap, and its createtime shows verbatim.
    EXPECT_EQ(server().requestsTo("/api/KXShopAccountDetail").size(), 1u);
    EXPECT_EQ(rowTexts(0, 0), (std::vector<std::string>{"提现", "2026-12-12 10:01:03", "¥100.00元", "等待管理员审核"}));
    EXPECT_TRUE(page(0)->imgView()->isHidden());
}

TEST_F(WalletScreenTest, AnEmptyPageShowsItsImage) {
    // The fixture answers every list with no data, which shows the image and ends the footer.
    openWallet();
    EXPECT_TRUE(page(0)->rows().empty());
    EXPECT_FALSE(page(0)->imgView()->isHidden());
    EXPECT_EQ(page(0)->list().footer()->state(), ui::RefreshState::noMoreData);
}

// An expired login on a page list raises an alert whose button presents the login screen. Signing
// in with a new token dismisses it and reloads that page once, sending "tok-new".
TEST_F(WalletScreenTest, AnExpiredLoginOnAPageReloadsItAfterTheModalLogin) {
    const std::string list = "/api/KXShopAccountDetail";
    server().on("POST", list, StubServer::Reply::json(failed(kExpiredText)));
    openWallet();
    ASSERT_TRUE(Succeeded(expect("主人,登录失效了请重新登录")));
    EXPECT_TRUE(isVisible("提示"));
    ASSERT_TRUE(Succeeded(tap("去登录")));
    idle();
    auto presented = nav->presentedViewController();
    ASSERT_TRUE(presented);
    auto login = std::dynamic_pointer_cast<LoginViewController>(presented);
    // The login screen may be presented directly or inside a navigation controller; both are
    // accepted.
    if (auto inner = std::dynamic_pointer_cast<ui::NavigationController>(presented))
        login = std::dynamic_pointer_cast<LoginViewController>(inner->topViewController());
    ASSERT_TRUE(login);
    EXPECT_TRUE(page(0)->rows().empty());

    const size_t asked = server().requestsTo(list).size();
    server().on("POST", "/api/Login",
                StubServer::Reply::json({{"retvalue", 0},
                                         {"token", "tok-new"},
                                         {"msg", {{"shopid", 42}, {"latitude", 30.5}, {"longitude", 104.06}}}}));
    server().on("POST", list,
                StubServer::Reply::json(good({{"msg", base::Json::array({{{"sadtype", 4},
                                                                          {"createtime", "2026-12-12 10:01:03"},
                                                                          {"currentmoney", "50"}}})}})));
    ASSERT_TRUE(Succeeded(fill("手机号", "13812345678")));
    ASSERT_TRUE(Succeeded(fill("密码", "654321")));
    ASSERT_TRUE(Succeeded(tap("登录")));
    settle();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    ASSERT_EQ(server().requestsTo(list).size(), asked + 1);
    EXPECT_EQ(server().lastRequest(list)->field("token").value_or(""), "tok-new");
    ASSERT_EQ(page(0)->rows().size(), 1u);
    EXPECT_EQ(rowTexts(0, 0).at(0), "充值");
}

// The bottom bar stays wholly on the screen (16 points lower on wider screens only where
// there is room), and the pager ends where it begins.
class WalletAtSize : public WalletFixture, public ::testing::WithParamInterface<ui::Size> {};

// On each size, the bar's bottom stays within the screen and its height is a 1/11 of the screen's.
// Above 667 points, its top is at four fifths of the height plus 16: for 896 that is 716.8 + 16 =
// 732.8. The pager must end above the bar, and no text may be cut or control out of reach.
TEST_P(WalletAtSize, TheBottomBarShowsWhole) {
    const ui::Size size = GetParam();
    useScreen(size);
    openWallet();
    auto bar = wallet->bottomView();
    // A null target converts to window coordinates.
    ui::Rect shown = bar->convertRectTo(bar->bounds(), nullptr);
    EXPECT_LE(shown.maxY(), size.height + 0.01);
    EXPECT_NEAR(shown.height(), size.height / 11, 0.01);
    if (size.height > 667) {
        EXPECT_NEAR(bar->frame().y(), size.height * 4 / 5 + 16, 0.01);
    }
    ui::Rect pager = wallet->tableView()->convertRectTo(wallet->tableView()->bounds(), nullptr);
    EXPECT_LE(pager.maxY(), shown.minY() + 0.01);
    EXPECT_EQ(LayoutAudit::cutTexts(*window()), std::vector<std::string>{});
    EXPECT_EQ(LayoutAudit::unreachableControls(*window()), std::vector<std::string>{});
    // The pills' titles keep a margin above and below, not filling them edge to edge.
    for (const auto& view : bar->subviews()) {
        auto pill = std::dynamic_pointer_cast<ui::Button>(view);
        if (!pill) continue;
        // A title's one-line height may fill at most 80% of its pill.
        double ink = ui::TextMeasure::sizeOneLine(pill->currentTitle(), pill->titleLabel()->font()).height;
        EXPECT_LE(ink, pill->bounds().height() * 0.8) << pill->currentTitle();
    }
    ASSERT_TRUE(Succeeded(tap("充值")));
    EXPECT_NE(nav->topViewController(), wallet);
}

// One instance per size in kPhoneSizes, named by phoneSizeTestName.
INSTANTIATE_TEST_SUITE_P(Sizes, WalletAtSize,
                         ::testing::ValuesIn(kPhoneSizes), phoneSizeTestName);
