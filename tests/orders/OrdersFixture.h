/*
 * Extends MerchantScreensFixture with a tel: handler that records dialed URLs instead of dialing,
 * builders for order rows in the back end's reply shape, and helpers that tap a view or an alert
 * button by real screen position. The handler is registered in the constructor and unregistered in
 * the destructor, so it lives exactly as long as the fixture.
 */
#pragma once
#include "platform/base/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "tests/support/MerchantScreensFixture.h"

#include <memory>
#include <string>
#include <vector>

// A signed-in merchant with a phone that can dial (the numbers are kept), and the orders the
// back end answers with.
class OrdersFixture : public MerchantScreensFixture {
protected:
    OrdersFixture() {
        // The lambda captures this; unregistering in the destructor keeps it from outliving the
        // fixture.
        ui::Application::shared().registerSchemeHandler("tel", [this](const std::string& url) {
            dialed.push_back(url);
            return true;
        });
    }
    ~OrdersFixture() override { ui::Application::shared().unregisterSchemeHandler("tel"); }

    // Defaults fill every field; tests override only oid and state with designated initializers.
    struct Order {
        std::string oid = "501";
        int state = 1;
        long long price = 120;
        long long count = 3;
        long long coupon = 20;
        std::string name = "手机屏幕总成更换服务";
        std::string mobile = "13912345678";
    };

    // osn is derived as "SN" plus oid, e.g. oid 501 gives SN501.
    static base::Json orderJson(const Order& o) {
        return {{"oid", o.oid},          {"osn", "SN" + o.oid},        {"name", o.name},
                {"orderstate", o.state}, {"shopprice", o.price},       {"buycount", o.count},
                {"couponmoney", o.coupon}, {"stageInfo", "到店服务"},  {"showimg", "Image/shop/o.jpg"},
                {"createtime", "2026-12-01 10:00:00"}, {"consignee", "张三"}, {"mobile", o.mobile},
                {"buyerremark", "请早点"}};
    }
    // An empty list still yields retvalue 0 with an empty msg array.
    static base::Json orders(const std::vector<Order>& list) {
        base::Json rows = base::Json::array();
        for (const auto& o : list) rows.push_back(orderJson(o));
        return {{"retvalue", 0}, {"msg", rows}};
    }

    // A real tap in the middle of a view, wherever it is on screen.
    ui::CommandResult tapView(const std::shared_ptr<ui::View>& view) {
        // Converting to nullptr gives window coordinates, e.g. a rect at x 10 with width 100 is
        // tapped at x 60.
        auto r = view->convertRectTo(view->bounds(), nullptr);
        return tapAt(r.midX(), r.midY());
    }

    // Taps a button of the visible system alert with that message.
    ui::CommandResult tapAlertButton(const std::string& message, const std::string& button) {
        // The first matching alert holding a button with that normal-state title is tapped;
        // otherwise a failure result is returned and nothing is tapped.
        for (auto& alert : ui::AlertView::visibleAlerts()) {
            if (alert->message() != message) continue;
            for (auto& b : alert->buttons())
                if (b->titleForState(ui::ControlState::normal).value_or("") == button) return tapView(b);
        }
        return ui::CommandResult::failure("no alert \"" + message + "\" with " + button);
    }

    // An absent field reads as "<missing>", so it never equals a real value.
    static std::string field(const StubServer::Request& r, const std::string& name) {
        return r.field(name).value_or("<missing>");
    }

    std::vector<std::string> dialed;
};
