/*
 * Serves the order routes: two list routes share listOrders (one adds a state filter), plus a
 * detail route and an accept route. Each handler first resolves the shop with requireShop and
 * stops when that has already written a refusal. It then checks its own fields and reads or
 * changes orders only through OrderStore calls keyed by that shop. Lists go through Paging, which
 * turns startIndex/endIndex into the window handed to OrderStore::page.
 */
#include "backend/OrderEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/CardScan.h"
#include "backend/OrderStore.h"
#include "backend/Paging.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"

#include <httplib.h>

#include <limits>
#include <string>

namespace {

const std::string kNoOrder = "订单不存在";

base::Json orderRow(const OrderStore::Order& order, bool withCustomer, const TimeZone& zone) {
    // oid goes out as text; contact fields and the buyer's remark are added only when withCustomer
    // is set, as in the detail answer.
    base::Json row = {
        {"oid", std::to_string(order.id)},    {"osn", order.osn},           {"name", order.name},
        {"orderstate", order.state},          {"shopprice", order.shopprice}, {"buycount", order.buycount},
        {"couponmoney", order.couponmoney},   {"stageInfo", order.stageInfo}, {"showimg", order.showimg},
        {"createtime", zone.text(order.created)},
    };
    if (withCustomer) {
        row["consignee"] = order.consignee;
        row["mobile"] = order.mobile;
        row["buyerremark"] = order.buyerremark;
    }
    return row;
}

// "besttime": a day "yyyy-MM-dd" as the seconds it spans, or empty for every day (0 to the
// largest time). Nothing when it is neither; a shaped text naming no calendar day spans nothing.
std::optional<std::pair<double, double>> dayFilter(const RequestForm& form, const TimeZone& zone) {
    std::string day = form.field("besttime");
    // An empty field spans [0, largest double), so the day test passes every order.
    if (day.empty()) return std::make_pair(0.0, std::numeric_limits<double>::max());
    bool shaped = day.size() == 10 && day[4] == '-' && day[7] == '-';
    for (size_t i = 0; shaped && i < day.size(); ++i)
        if (i != 4 && i != 7 && (day[i] < '0' || day[i] > '9')) shaped = false;
    if (!shaped) return std::nullopt;
    // A text like "2024-02-30" has the shape; if zone.day cannot resolve it, the range [0, 0)
    // matches no order and the list answers no data.
    return zone.day(day).value_or(std::make_pair(0.0, 0.0));
}

// The shop's orders, newest first, in one state (0: all) and on one day (empty: all).
void listOrders(BackendContext& ctx, const httplib::Request& req, httplib::Response& res, bool byState) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    int state = 0;
    if (byState) {
        auto asked = form.integer("orderstate");
        // Only kWaiting to kCancelled (1 to 5) are accepted here; state 0, meaning all, comes only
        // from the route without byState.
        if (!asked || *asked < OrderStore::kWaiting || *asked > OrderStore::kCancelled)
            return Reply::fail(res, "订单状态错误");
        state = static_cast<int>(*asked);
    }
    auto day = dayFilter(form, ctx.zone());
    if (!day) return Reply::fail(res, "日期格式错误");
    auto& db = ctx.db();
    Paging::answer(res, form, [&](const RowWindow& window) {
        base::Json rows = base::Json::array();
        for (const auto& order :
             OrderStore::page(db, *shopId, state, day->first, day->second, window.offset, window.limit))
            rows.push_back(orderRow(order, false, ctx.zone()));
        return rows;
    });
}

std::optional<int64_t> orderId(const RequestForm& form) {
    auto id = form.integer("oid");
    if (!id || *id < 1) return std::nullopt;
    return id;
}

void orderDetail(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    auto id = orderId(form);
    if (!id) return Reply::fail(res, kNoOrder);
    auto order = OrderStore::find(ctx.db(), *id, *shopId);
    // Another shop's order answers as a missing one, so ids cannot be probed.
    if (!order) return Reply::fail(res, kNoOrder);
    base::Json rows = base::Json::array();
    rows.push_back(orderRow(*order, true, ctx.zone()));
    Reply::ok(res, rows);
}

void updateOrder(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    // A card-scan request is handed to CardScan before any form is read or shop resolved.
    if (CardScan::isScan(req)) return CardScan::verify(ctx, req, res);
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    auto id = orderId(form);
    if (!id) return Reply::fail(res, kNoOrder);
    // A missing or non-numeric ostate is an empty optional and compares unequal too, so only
    // ostate 2 goes on.
    if (form.integer("ostate") != OrderStore::kWaitsForCustomer) return Reply::fail(res, "不支持的订单操作");
    auto& db = ctx.db();
    // The lock is taken before find and held through move, so the ownership check and the state
    // change run under one hold.
    auto lock = db.lock();
    if (!OrderStore::find(db, *id, *shopId)) return Reply::fail(res, kNoOrder);
    // move changes the row only while it is still kWaiting; a second accept, or an order already
    // moved on, gets the already-handled refusal.
    if (!OrderStore::move(db, *id, OrderStore::kWaiting, OrderStore::kWaitsForCustomer))
        return Reply::fail(res, "该订单已处理");
    Reply::ok(res, "接单成功");
}

}  // namespace

void OrderEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post("/api/KXOrder", [&ctx](const auto& req, auto& res) { listOrders(ctx, req, res, false); });
    server.Post("/api/KXOrderstateo", [&ctx](const auto& req, auto& res) { listOrders(ctx, req, res, true); });
    server.Post("/api/OrderId", [&ctx](const auto& req, auto& res) { orderDetail(ctx, req, res); });
    server.Post("/api/UpdateOrder", [&ctx](const auto& req, auto& res) { updateOrder(ctx, req, res); });
}
