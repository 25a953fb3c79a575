#include "backend/OrderEndpoints.h"

#include "backend/BackendContext.h"
#include "backend/CardScan.h"
#include "backend/Paging.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/SqlStatement.h"

#include <httplib.h>

#include <limits>
#include <string>

namespace {

constexpr int64_t kWaiting = 1;
constexpr int64_t kAccepted = 2;
const std::string kNoOrder = "订单不存在";

constexpr const char* kColumns =
    "id, osn, name, orderstate, shopprice, buycount, couponmoney, stage_info, showimg, created, consignee, mobile, "
    "buyerremark";

base::Json orderRow(SqlStatement& st, bool withCustomer, const TimeZone& zone) {
    base::Json row = {
        {"oid", std::to_string(st.integer(0))}, {"osn", st.text(1)},           {"name", st.text(2)},
        {"orderstate", st.integer(3)},          {"shopprice", st.integer(4)},   {"buycount", st.integer(5)},
        {"couponmoney", st.integer(6)},         {"stageInfo", st.text(7)},      {"showimg", st.text(8)},
        {"createtime", zone.text(st.real(9))},
    };
    if (withCustomer) {
        row["consignee"] = st.text(10);
        row["mobile"] = st.text(11);
        row["buyerremark"] = st.text(12);
    }
    return row;
}

// "besttime": a day "yyyy-MM-dd" as the seconds it spans, or empty for every day (0 to the
// largest time). Nothing when it is neither; a shaped text naming no calendar day spans nothing.
std::optional<std::pair<double, double>> dayFilter(const RequestForm& form, const TimeZone& zone) {
    std::string day = form.field("besttime");
    if (day.empty()) return std::make_pair(0.0, std::numeric_limits<double>::max());
    bool shaped = day.size() == 10 && day[4] == '-' && day[7] == '-';
    for (size_t i = 0; shaped && i < day.size(); ++i)
        if (i != 4 && i != 7 && (day[i] < '0' || day[i] > '9')) shaped = false;
    if (!shaped) return std::nullopt;
    return zone.day(day).value_or(std::make_pair(0.0, 0.0));
}

// The shop's orders, newest first, in one state (0: all) and on one day (empty: all).
void listOrders(BackendContext& ctx, const httplib::Request& req, httplib::Response& res, bool byState) {
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    int64_t state = 0;
    if (byState) {
        auto asked = form.integer("orderstate");
        if (!asked || *asked < 1 || *asked > 5) return Reply::fail(res, "订单状态错误");
        state = *asked;
    }
    auto day = dayFilter(form, ctx.zone());
    if (!day) return Reply::fail(res, "日期格式错误");
    auto& db = ctx.db();
    Paging::answer(res, form, [&](const RowWindow& window) {
        auto lock = db.lock();
        static const std::string sql = std::string("SELECT ") + kColumns +
                                       " FROM orders WHERE shop_id = ? AND (? = 0 OR orderstate = ?)"
                                       " AND created >= ? AND created < ?"
                                       " ORDER BY created DESC, id DESC LIMIT ? OFFSET ?";
        auto st = db.prepare(sql.c_str());
        st.bindAll(*shopId, state, state, day->first, day->second, window.limit, window.offset);
        base::Json rows = base::Json::array();
        while (st.step()) rows.push_back(orderRow(st, false, ctx.zone()));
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
    auto& db = ctx.db();
    auto lock = db.lock();
    static const std::string sql = std::string("SELECT ") + kColumns + " FROM orders WHERE id = ? AND shop_id = ?";
    auto st = db.prepare(sql.c_str());
    st.bindAll(*id, *shopId);
    // Another shop's order answers as a missing one, so ids cannot be probed.
    if (!st.step()) return Reply::fail(res, kNoOrder);
    base::Json rows = base::Json::array();
    rows.push_back(orderRow(st, true, ctx.zone()));
    Reply::ok(res, rows);
}

void updateOrder(BackendContext& ctx, const httplib::Request& req, httplib::Response& res) {
    if (CardScan::isScan(req)) return CardScan::verify(ctx, req, res);
    RequestForm form(req);
    auto shopId = ctx.requireShop(form, res);
    if (!shopId) return;
    auto id = orderId(form);
    if (!id) return Reply::fail(res, kNoOrder);
    if (form.integer("ostate") != kAccepted) return Reply::fail(res, "不支持的订单操作");
    auto& db = ctx.db();
    auto lock = db.lock();
    auto st = db.prepare("SELECT orderstate FROM orders WHERE id = ? AND shop_id = ?");
    st.bindAll(*id, *shopId);
    if (!st.step()) return Reply::fail(res, kNoOrder);
    if (st.integer(0) != kWaiting) return Reply::fail(res, "该订单已处理");
    db.prepare("UPDATE orders SET orderstate = ? WHERE id = ? AND orderstate = ?").bindAll(kAccepted, *id, kWaiting).run();
    Reply::ok(res, "接单成功");
}

}  // namespace

void OrderEndpoints::install(httplib::Server& server, BackendContext& ctx) {
    server.Post("/api/KXOrder", [&ctx](const auto& req, auto& res) { listOrders(ctx, req, res, false); });
    server.Post("/api/KXOrderstateo", [&ctx](const auto& req, auto& res) { listOrders(ctx, req, res, true); });
    server.Post("/api/OrderId", [&ctx](const auto& req, auto& res) { orderDetail(ctx, req, res); });
    server.Post("/api/UpdateOrder", [&ctx](const auto& req, auto& res) { updateOrder(ctx, req, res); });
}
