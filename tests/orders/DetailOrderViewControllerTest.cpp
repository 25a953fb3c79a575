/*
 * Drives DetailOrderViewController against stubbed order-detail and order-update routes. The
 * screen is opened either pushed over a list screen or presented as the root of its own
 * navigation. serveOrder keeps the order state in an atomic that both routes share, so an accept
 * through the update route changes what the next detail load returns. The tests follow the screen
 * from its load request, through the accept alert, the update and the reload, to what back does.
 * What back does depends on the opener, the push setting and whether an accept happened.
 * CoreMediaFuncManagerVC's telephone helper is checked on its own.
 */
#include "orders/CoreMediaFuncManagerVC.h"
#include "orders/DetailOrderViewController.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/orders/OrdersFixture.h"

#include <atomic>

namespace {

constexpr const char* kDetail = "/api/OrderId";
constexpr const char* kUpdate = "/api/UpdateOrder";

class DetailOrderViewControllerTest : public OrdersFixture {
protected:
    // The detail pushed over a list screen, as an order page opens it.
    std::shared_ptr<DetailOrderViewController> pushDetail(const std::string& oid = "501") {
        // The list is the navigation's root, so back has somewhere to land and topScreen() can be
        // compared with it.
        list = ui::ViewController::create();
        showInNavigation(list);
        detail = DetailOrderViewController::create();
        detail->setOId(oid);
        // Every value the detail passes through returnBool is recorded, so tests can tell whether,
        // and how often, the opener was asked to refresh.
        detail->returnBool([this](bool value) { returned.push_back(value); });
        rootNavigation()->pushViewController(detail, false);
        // Turns the loop until the detail's load has been answered and drawn.
        idle();
        return detail;
    }

    // The detail as the scan or a notification presents it: the root of its own navigation.
    std::shared_ptr<DetailOrderViewController> presentDetail(bool scanned) {
        list = ui::ViewController::create();
        showInNavigation(list);
        detail = DetailOrderViewController::create();
        detail->setIsErWeiMa(scanned);
        detail->setOId(std::string("501"));
        // Wrapping the detail in its own NavigationController makes it that navigation's root,
        // with nothing beneath it to pop to.
        rootNavigation()->presentViewController(ui::NavigationController::create(detail), false);
        idle();
        return detail;
    }

    // Answers the detail with the order in its current state; an accept moves 1 to 2.
    void serveOrder(Order order) {
        state = order.state;
        // The detail route works on its own copy of the order and applies the current state on
        // each request. The update route sets that state to 2, so after an accept the reload
        // returns the order as 待到店.
        server().on("POST", kDetail, [this, order](const StubServer::Request&) mutable {
            order.state = state;
            return StubServer::Reply::json(orders({order}));
        });
        server().on("POST", kUpdate, [this](const StubServer::Request&) {
            state = 2;
            return StubServer::Reply::json(good({{"msg", "接单成功"}}));
        });
    }

    std::shared_ptr<ui::ViewController> list;
    std::shared_ptr<DetailOrderViewController> detail;
    std::vector<bool> returned;
    // Atomic because the stub's handlers run on server threads while the test reads it on the main
    // thread.
    std::atomic<int> state{1};
};

TEST_F(DetailOrderViewControllerTest, AcceptingAWaitingOrderShowsThePhoneAndBackRefreshesTheList) {
    serveOrder(Order{});
    pushDetail();
    auto request = server().lastRequest(kDetail);
    ASSERT_TRUE(request);
    // The load form carries just oid and token, the token being the expected login token.
    EXPECT_EQ(request->formNames(), (std::vector<std::string>{"oid", "token"}));
    EXPECT_EQ(field(*request, "oid"), "501");
    EXPECT_EQ(field(*request, "token"), "tok-42");

    EXPECT_TRUE(isVisible("订单详情"));
    EXPECT_TRUE(isVisible("订单号: SN501"));
    EXPECT_TRUE(isVisible("待接单"));
    EXPECT_TRUE(isVisible("联系人: 张三"));
    EXPECT_FALSE(isVisible("联系电话: 13912345678"));  // no phone before the order is accepted
    EXPECT_FALSE(isVisible("请早点"));                  // the remark is kept, not shown
    ASSERT_TRUE(detail->detailModel());
    EXPECT_EQ(detail->detailModel()->D_buyerremark.value_or(""), "请早点");

    // "不接" sends nothing.
    ASSERT_TRUE(Succeeded(tapView(detail->tableView()->viewWithTag(DetailOrderViewController::kActionButtonTag))));
    ASSERT_TRUE(Succeeded(tapAlertButton("主人,您要接单嘛?", "不接")));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_FALSE(server().lastRequest(kUpdate));

    ASSERT_TRUE(Succeeded(tapView(detail->tableView()->viewWithTag(DetailOrderViewController::kActionButtonTag))));
    ASSERT_TRUE(Succeeded(tapAlertButton("主人,您要接单嘛?", "接单")));
    EXPECT_TRUE(Succeeded(expect("接单成功")));
    ASSERT_TRUE(Succeeded(idle()));
    auto accept = server().lastRequest(kUpdate);
    ASSERT_TRUE(accept);
    // The accept form: ostate 2 is the accepted state, and qrcode stays empty because a scan did
    // not open the screen.
    EXPECT_EQ(accept->formNames(), (std::vector<std::string>{"oid", "os", "ostate", "qrcode", "token"}));
    EXPECT_EQ(field(*accept, "ostate"), "2");
    EXPECT_EQ(field(*accept, "qrcode"), "");
    EXPECT_EQ(field(*accept, "os"), "shop");
    // A second detail request shows the screen reloaded after the accept; the new state from that
    // reload is what reveals the phone.
    EXPECT_EQ(server().requestsTo(kDetail).size(), 2u);
    EXPECT_TRUE(isVisible("待到店"));
    EXPECT_TRUE(isVisible("联系电话: 13912345678"));
    auto button = std::dynamic_pointer_cast<ui::Button>(detail->tableView()->viewWithTag(1000));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "联系客户");

    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(topScreen(), list);
    // Back pops to the list and passes true through returnBool exactly once.
    EXPECT_EQ(returned, std::vector<bool>{true});
    EXPECT_TRUE(log().contains("返回, 刷新"));
}

TEST_F(DetailOrderViewControllerTest, BackRulesByOpener) {
    struct Case {
        const char* name;
        bool pushed;
        bool scanned;
        bool pushSetting;
        bool accept;
        const char* line;
    } cases[] = {
        {"from the list", true, false, false, false, "返回"},
        {"from the list, push setting left over", true, false, true, false, "推送"},
        {"from a notification, accepted", false, false, true, true, "推送"},
        {"from a scan", false, true, false, false, "从二维码返回"},
        // The root of its own navigation: popping would leave the merchant stuck.
        {"from a scan, accepted", false, true, false, true, "返回, 刷新"},
    };
    // None of the five rows is both pushed and accepted, so each expects no returnBool call. Back
    // clears the push setting whatever the opener.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        returned.clear();
        log().clear();
        serveOrder(Order{});
        Session::push.set(c.pushSetting ? "push" : "");
        if (c.pushed)
            pushDetail();
        else
            presentDetail(c.scanned);
        if (c.accept) {
            // Calls the alert delegate with button index 1 to accept without going through the UI;
            // afterwards isPop() must be true.
            detail->alertView(*ui::AlertView::create("", "", {}, ""), 1);
            ASSERT_TRUE(Succeeded(idle()));
            ASSERT_TRUE(detail->isPop());
        }
        ASSERT_TRUE(Succeeded(back()));
        ASSERT_TRUE(Succeeded(idle()));
        EXPECT_TRUE(log().contains(c.line));
        EXPECT_EQ(topScreen(), list);
        // Pushed or presented, back leaves the list on top with nothing presented.
        EXPECT_EQ(rootNavigation()->presentedViewController(), nullptr);
        EXPECT_EQ(Session::push.value(), "");
        // Only an accept on a pushed screen refreshes its opener.
        EXPECT_EQ(returned.size(), c.pushed && c.accept && !c.pushSetting ? 1u : 0u);
    }
}

TEST_F(DetailOrderViewControllerTest, ScanFlagShowsSuccessAfterOneSecond) {
    // With the scan flag set, the success message appears one second after the screen opens:
    // absent at 0.9 s, present at 1.1 s.
    serveOrder(Order{.state = 3});
    showInNavigation(ui::ViewController::create());
    detail = DetailOrderViewController::create();
    detail->setIsErWeiMa(true);
    detail->setOId(std::string("501"));
    rootNavigation()->presentViewController(ui::NavigationController::create(detail), false);
    ASSERT_TRUE(Succeeded(wait(0.9)));
    EXPECT_FALSE(isVisible("验证成功"));
    ASSERT_TRUE(Succeeded(wait(0.2)));
    EXPECT_TRUE(isVisible("验证成功"));
}

TEST_F(DetailOrderViewControllerTest, AnswerShapes) {
    struct Case {
        const char* name;
        base::Json answer;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
    } cases[] = {
        {"several orders: the last", orders({Order{.oid = "1", .state = 4}, Order{.oid = "2", .state = 5}}),
         {"订单号: SN2", "已取消", "联系客户"}, {"订单号: SN1", "已成交"}},
        {"a state outside 1 to 5", orders({Order{.state = 9}}), {"订单号: SN501", "联系电话: 13912345678"}, {}},
        {"amounts", orders({Order{.state = 2, .price = 120, .count = 3, .coupon = 20}}),
         {"¥120", "X 3", "优惠券: -¥20", "合计: ¥340"}, {}},
        {"a total beyond 32 bits", orders({Order{.state = 2, .price = 2000000000, .count = 3, .coupon = 0}}),
         {"合计: ¥6000000000"}, {}},
        {"no data", noData(), {"订单号: ", "下单时间: ", "联系人: "}, {"(null)", "联系客户", "接单", "无此数据!!"}},
    };
    // Each row pushes a fresh detail over a fresh list. With several orders the last one (SN2,
    // state 5) is shown. Amounts: 120 × 3 − 20 = 340. Then 2000000000 × 3 = 6000000000, beyond
    // both 2^31 − 1 and 2^32, so the shown total proves the sum is not cut to 32 bits.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().on("POST", kDetail, StubServer::Reply::json(c.answer));
        pushDetail();
        for (auto& text : c.shown) EXPECT_TRUE(isVisible(text)) << text;
        for (auto& text : c.hidden) EXPECT_FALSE(isVisible(text)) << text;
    }
    // An order without a record has no picture path: nothing is asked of the back office.
    for (auto& r : server().requests()) EXPECT_NE(r.path, "/") << r.method;
    // The unknown state's label is there and empty.
    server().on("POST", kDetail, StubServer::Reply::json(orders({Order{.state = 0}})));
    // State 0 is outside the five named states, so none of their names appears.
    pushDetail();
    for (auto& name : {"待接单", "待到店", "体验中", "已成交", "已取消"}) EXPECT_FALSE(isVisible(name)) << name;
}

TEST_F(DetailOrderViewControllerTest, ExpiredLoginHidesTheTableAndCancelLeavesItSo) {
    // An expired-login answer brings up the sign-in alert and hides the table. Cancelling keeps
    // the table hidden and the detail on screen.
    server().on("POST", kDetail, StubServer::Reply::json(expired()));
    pushDetail();
    ASSERT_TRUE(Succeeded(expect("登录")));
    EXPECT_TRUE(detail->tableView()->isHidden());
    ASSERT_TRUE(Succeeded(tap("取消")));
    EXPECT_TRUE(detail->tableView()->isHidden());
    EXPECT_EQ(topScreen(), detail);
}

TEST_F(DetailOrderViewControllerTest, NoOrderIdOrNoTokenSendsNothing) {
    server().on("POST", kDetail, StubServer::Reply::json(orders({Order{}})));
    // An empty order id, and then a missing token, each stop the load before sending. Both log
    // their reason, and the detail route sees no request at all.
    pushDetail("");
    EXPECT_TRUE(log().contains("没有订单号"));
    base::UserDefaults::standard().removeObjectForKey("token");
    pushDetail("501");
    EXPECT_TRUE(log().contains("没有登录令牌"));
    EXPECT_EQ(server().requestsTo(kDetail).size(), 0u);
}

TEST_F(DetailOrderViewControllerTest, CallingTheCustomerDialsTheNumber) {
    // When the tel address is built, the blank in the number is dropped and the minus is kept.
    serveOrder(Order{.state = 2, .mobile = "139 1234-5678"});
    pushDetail();
    ASSERT_TRUE(Succeeded(tap("联系客户")));
    EXPECT_EQ(dialed, std::vector<std::string>{"tel://1391234-5678"});
}

TEST(CoreMediaFuncManagerVC, OnlyDigitsPlusMinusAndBlanksMakeATelAddress) {
    struct Case {
        std::optional<std::string> number;
        std::optional<std::string> address;
    } cases[] = {
        {"13912345678", "tel://13912345678"},
        {"+86 139-1234-5678", "tel://+86139-1234-5678"},
        {"010 6588 0000", "tel://01065880000"},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"  - + ", std::nullopt},
        {"139;phone-context=evil", std::nullopt},
        {"139/../x", std::nullopt},
        {"139?x=1", std::nullopt},
        {"*21#", std::nullopt},
        {"１３９", std::nullopt},  // full-width digits
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.number.value_or("<none>"));
        // telAddress keeps digits, plus and minus and drops blanks. It gives no address for a
        // missing or empty number, one with no digit, one with any other character, or full-width
        // digits.
        EXPECT_EQ(CoreMediaFuncManagerVC::telAddress(c.number), c.address);
    }
}

TEST_F(DetailOrderViewControllerTest, ACallThatCannotBePlacedTakesTheFailurePath) {
    auto host = ui::ViewController::create();
    showInNavigation(host);
    int failed = 0;
    // A number that telAddress rejects goes to the failure block without dialing; with a null
    // block the call simply does nothing.
    CoreMediaFuncManagerVC::call(std::string("139#1"), host, [&] { ++failed; });
    EXPECT_EQ(failed, 1);
    CoreMediaFuncManagerVC::call(std::string("139#1"), host, nullptr);  // no block: nothing
    // With the tel handler unregistered, even a valid number cannot be placed and takes the
    // failure path. Nothing is dialed, and no child controller is added to the host.
    ui::Application::shared().unregisterSchemeHandler("tel");            // a phone that cannot dial
    CoreMediaFuncManagerVC::call(std::string("13912345678"), host, [&] { ++failed; });
    EXPECT_EQ(failed, 2);
    EXPECT_TRUE(dialed.empty());
    EXPECT_TRUE(host->childViewControllers().empty());
}

}  // namespace

TEST_F(DetailOrderViewControllerTest, AnAcceptAnsweredAfterBackStillRefreshesTheList) {
    serveOrder(Order{});
    pushDetail();
    ASSERT_TRUE(Succeeded(tapView(detail->tableView()->viewWithTag(DetailOrderViewController::kActionButtonTag))));
    // Holding the update answer lets back pop the screen while the accept is still out.
    holdAnswers(kUpdate);
    ASSERT_TRUE(Succeeded(tapAlertButton("主人,您要接单嘛?", "接单")));
    ASSERT_TRUE(Succeeded(back()));
    EXPECT_EQ(topScreen(), list);
    EXPECT_TRUE(returned.empty());
    releaseAnswers();
    ASSERT_TRUE(Succeeded(idle()));
    // Released after back, the accept still returns true to the list. The closed screen does not
    // reload, so there is one detail request in all.
    EXPECT_EQ(returned, std::vector<bool>{true});
    EXPECT_EQ(server().requestsTo(kDetail).size(), 1u) << "a closed screen loads nothing";
}

// A refused accept whose answer comes after back: the merchant reads why on the list.
TEST_F(DetailOrderViewControllerTest, AnAcceptRefusedAfterBackShowsItsMessageOnTheList) {
    serveOrder(Order{});
    pushDetail();
    // A failed envelope replaces the update route's success for this test.
    server().on("POST", kUpdate, StubServer::Reply::json(failed("该订单已被取消")));
    ASSERT_TRUE(Succeeded(tapView(detail->tableView()->viewWithTag(DetailOrderViewController::kActionButtonTag))));
    holdAnswers(kUpdate);
    ASSERT_TRUE(Succeeded(tapAlertButton("主人,您要接单嘛?", "接单")));
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_EQ(topScreen(), list);
    releaseAnswers();
    // The refusal message appears over the list, and returnBool is not called.
    EXPECT_TRUE(Succeeded(expect("该订单已被取消")));
    EXPECT_TRUE(returned.empty());
}
