/*
 * Tests how AppDelegate routes an order push notification according to whether the app was in the
 * background, the login flag and the payload. Each case cold-starts a delegate with start(), then
 * sends a custom message carrying the order id, then the push. The checks look at what the root
 * presented, the tagged push alert, Session::push and the order request sent to the stub server.
 * Loops reset ui::Application after each case so alerts and opened URLs do not carry over.
 */
#include "orders/DetailOrderViewController.h"
#include "shell/AppDelegate.h"
#include "app/WebViewController.h"
#include "net/Session.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/StatisticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/orders/OrdersFixture.h"

namespace {

// The same value is served by the stubbed lookup and saved as "oldversion", so the stored and
// served versions always agree.
const std::string kVersion = "1.2.0";  // resources/Info.json

class OrderPushRouteTest : public OrdersFixture {
protected:
    // The stubs are registered before any test starts a delegate; by default every order request
    // answers with order 8801 in state 2.
    OrderPushRouteTest() {
        server().on("GET", "/cn/lookup",
                    StubServer::Reply::json({{"resultCount", 1}, {"results", {{{"version", kVersion}}}}}));
        server().on("POST", "/api/OrderId", StubServer::Reply::json(orders({Order{.oid = "8801", .state = 2}})));
    }
    // Clears the shared service and keyboard singletons so one test's recorded state cannot reach
    // the next.
    ~OrderPushRouteTest() override {
        services::StatisticsClient::shared().reset();
        services::ShareClient::shared().reset();
        services::PushClient::shared().reset();
        ui::KeyboardManager::shared().reset();
    }

    // A cold start that stops at the login screen (isLogin until a sign-in or a return).
    std::shared_ptr<AppDelegate> start() {
        // Written before the delegate exists so launch already reads the matching version.
        base::UserDefaults::standard().setString("oldversion", kVersion);
        auto delegate = std::make_shared<AppDelegate>();
        EXPECT_TRUE(launch(delegate));
        idle();
        return delegate;
    }

    std::shared_ptr<DetailOrderViewController> presentedDetail(const AppDelegate& d) const {
        // Returns the first controller of the navigation stack the root presented, but only if it
        // is a DetailOrderViewController; nothing presented, or another type, gives nullptr.
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(d.window()->rootViewController()->presentedViewController());
        if (!nav || nav->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<DetailOrderViewController>(nav->viewControllers().front());
    }

    static std::shared_ptr<ui::AlertView> pushAlert() {
        // Other visible alerts are ignored; only the one tagged AppDelegate::kPushAlertTag counts.
        for (auto& alert : ui::AlertView::visibleAlerts())
            if (alert->tag() == AppDelegate::kPushAlertTag) return alert;
        return nullptr;
    }

    // The alert may be a plain string or an object with title and body; both shapes are exercised
    // below.
    static base::Json orderNotification(const base::Json& alert = "您有新的订单") {
        return {{"aps", {{"alert", alert}, {"badge", 1}, {"sound", "default"}}}};
    }
};

TEST_F(OrderPushRouteTest, RoutesByApplicationStateAndLogin) {
    // Exactly one outcome is expected per case, and the three checks compare each observation to
    // it, so "nothing" means no detail, no overlay and no alert.
    enum Outcome { detail, overlay, alert, nothing };
    struct Case {
        const char* name;
        bool background;
        bool isLogin;
        bool webPage;
        Outcome outcome;
    } cases[] = {
        {"tapped, signed in", true, false, false, detail},
        {"tapped, start-up login waiting", true, true, false, overlay},
        {"in front", false, false, false, alert},
        {"in front, start-up login waiting", false, true, false, nothing},
        {"in front, a web page", false, false, true, nothing},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = start();
        // The custom message must arrive before the push, because it supplies the oid the push
        // opens.
        ASSERT_TRUE(Succeeded(message(base::Json{{"msg", {{"oid", "8801"}}}})));
        // Backgrounding first makes the push count as a tap on the notification rather than a
        // foreground arrival.
        if (c.background) { ASSERT_TRUE(Succeeded(background())); }
        // Set after start() so it overrides whatever login state the launch left.
        delegate->setIsLogin(c.isLogin);
        base::Json payload = orderNotification();
        // msgType "1" with msgData makes this a web-page notification; in the foreground it is
        // expected to show neither an alert nor a detail.
        if (c.webPage) payload["msgType"] = "1", payload["msgData"] = "https://example.com/a";
        ASSERT_TRUE(Succeeded(push(payload)));
        // Sampled right after the push, before idle() runs pending work.
        bool overlaid = isVisible("登录失效,请重新登录");
        ASSERT_TRUE(Succeeded(idle()));

        auto opened = presentedDetail(*delegate);
        EXPECT_EQ(opened != nullptr, c.outcome == detail);
        EXPECT_EQ(overlaid, c.outcome == overlay);
        EXPECT_EQ(pushAlert() != nullptr, c.outcome == alert);
        // While the detail is open Session::push holds "push" and the request carried oid 8801;
        // after back it is dismissed and Session::push is empty again.
        if (opened) {
            EXPECT_EQ(opened->oId().value_or(""), "8801");
            EXPECT_EQ(opened->title(), "预订购管理");
            EXPECT_EQ(Session::push.value(), "push");
            EXPECT_TRUE(isVisible("订单详情"));
            EXPECT_EQ(field(*server().lastRequest("/api/OrderId"), "oid"), "8801");
            ASSERT_TRUE(Succeeded(back()));
            ASSERT_TRUE(Succeeded(idle()));
            EXPECT_EQ(presentedDetail(*delegate), nullptr);
            EXPECT_EQ(Session::push.value(), "");
        }
        // Removing a leftover alert keeps the next case's pushAlert() from finding it.
        if (auto a = pushAlert()) a->removeFromSuperview();
        ui::Application::shared().reset();
    }
}

// The foreground alert shows the string alert as is, or the body of an object alert; only "去看看"
// goes on to open the detail.
TEST_F(OrderPushRouteTest, TheForegroundAlertAsksFirst) {
    struct Case {
        const char* name;
        base::Json alert;
        std::string message;
        const char* button;
        bool opens;
    } cases[] = {
        {"text alert, later", "新订单来了", "新订单来了", "晚点看", false},
        {"object alert, go", {{"title", "订单"}, {"body", "有顾客下单"}}, "有顾客下单", "去看看", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = start();
        delegate->setIsLogin(false);
        ASSERT_TRUE(Succeeded(message(base::Json{{"msg", {{"oid", "8801"}}}})));
        ASSERT_TRUE(Succeeded(push(orderNotification(c.alert))));
        auto alert = pushAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "收到Morvela消息");
        EXPECT_EQ(alert->message(), c.message);
        // tapAlertButton finds the alert by its message, so this also checks the text shown.
        ASSERT_TRUE(Succeeded(tapAlertButton(c.message, c.button)));
        ASSERT_TRUE(Succeeded(idle()));
        EXPECT_EQ(presentedDetail(*delegate) != nullptr, c.opens);
        ui::Application::shared().reset();
    }
}

// "{oops" is not valid JSON, so no order id is known; the push must then open nothing, log "没有订单号"
// and send no order request.
TEST_F(OrderPushRouteTest, WithoutACustomMessageNothingOpens) {
    auto delegate = start();
    ASSERT_TRUE(Succeeded(background()));
    ASSERT_TRUE(Succeeded(foreground()));  // clears isLogin
    ASSERT_TRUE(Succeeded(background()));
    ASSERT_TRUE(Succeeded(message("{oops")));
    ASSERT_TRUE(Succeeded(push(orderNotification())));
    EXPECT_EQ(presentedDetail(*delegate), nullptr);
    EXPECT_TRUE(log().contains("没有订单号"));
    EXPECT_EQ(Session::push.value(), "");
    EXPECT_FALSE(server().lastRequest("/api/OrderId"));
}

// Only http and https addresses, in any letter case, present a WebViewController; the other
// schemes and an empty address present nothing.
TEST_F(OrderPushRouteTest, ANotificationOpensOnlyWebAddresses) {
    struct Case {
        std::string address;
        bool opens;
    } cases[] = {{"https://example.com/a", true}, {"HTTP://example.com/b", true},  {"tel://110", false},
                 {"javascript:alert(1)", false},  {"file:///etc/passwd", false}, {"", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto delegate = start();
        ASSERT_TRUE(Succeeded(background()));
        ASSERT_TRUE(Succeeded(push({{"aps", {{"alert", "活动"}}}, {"msgType", "1"}, {"msgData", c.address}})));
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
            delegate->window()->rootViewController()->presentedViewController());
        EXPECT_EQ(nav != nullptr, c.opens);
        if (nav) { EXPECT_TRUE(std::dynamic_pointer_cast<WebViewController>(nav->viewControllers().front())); }
        // Whatever else happens, no tel: address may reach the application's opened URLs.
        for (auto& url : ui::Application::shared().openedURLs()) EXPECT_EQ(url.find("tel:"), std::string::npos);
        ui::Application::shared().reset();
    }
}

}  // namespace

namespace {

// The handler echoes the requested oid, so each detail shows "订单号: SN" plus its oid, e.g. 8802
// gives SN8802.
TEST_F(OrderPushRouteTest, TwoStackedNotificationDetailsEachCloseOnBack) {
    server().on("POST", "/api/OrderId", [](const StubServer::Request& r) {
        return StubServer::Reply::json(orders({Order{.oid = r.field("oid").value_or(""), .state = 2}}));
    });
    auto delegate = start();
    delegate->setIsLogin(false);
    auto root = delegate->window()->rootViewController();
    for (const char* oid : {"8801", "8802"}) {
        SCOPED_TRACE(oid);
        ASSERT_TRUE(Succeeded(message(base::Json{{"msg", {{"oid", oid}}}})));
        ASSERT_TRUE(Succeeded(push(orderNotification())));
        ASSERT_TRUE(Succeeded(tapAlertButton("您有新的订单", "去看看")));
        ASSERT_TRUE(Succeeded(idle()));
        EXPECT_TRUE(isVisible(std::string("订单号: SN") + oid));
    }
    // The first back reveals the 8801 detail beneath; the second dismisses everything so the root
    // presents nothing.
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_TRUE(isVisible("订单号: SN8801"));
    ASSERT_TRUE(Succeeded(back()));
    ASSERT_TRUE(Succeeded(idle()));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(window()->topViewController(), delegate->window()->topViewController());
    EXPECT_FALSE(isVisible("订单详情"));
}

}  // namespace
